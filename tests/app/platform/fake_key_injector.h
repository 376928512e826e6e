/*
 * Fake key injector: availability is fixed at construction, and every posted event is appended to
 * events in order, whatever isAvailable reports.
 */
#pragma once

#include "platform/key_injector.h"

#include <vector>

// Records the key events it is asked to post.
class FakeKeyInjector final : public pellaro::platform::KeyInjector {
public:
    struct Event {
        quint16 keyCode;
        quint64 flags;
        bool keyDown;
        // Defaulted equality lets tests compare whole event vectors with QCOMPARE.
        bool operator==(const Event &) const = default;
    };

    explicit FakeKeyInjector(bool available)
        : available_(available)
    {
    }

    bool isAvailable() const override { return available_; }
    bool postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown) override
    {
        events.push_back({ keyCode, flags, keyDown });
        return true;
    }

    std::vector<Event> events;

private:
    bool available_;
};
