#pragma once

#include "platform/pointer_event_source.h"

// A pointer the test moves by hand.
class FakePointerSource final : public pellaro::platform::PointerEventSource {
public:
    bool available = true;
    int starts = 0;

    bool start() override
    {
        ++starts;
        running_ = available;
        return running_;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

    // A press, `drags` motion events and a release; the application under
    // the pointer then takes the mouse selection when `selects`.
    void drag(QPoint from, QPoint to, int drags, bool selects = true)
    {
        emit leftButtonPressed(from);
        for (int i = 0; i < drags; ++i)
            emit pointerMoved();
        emit leftButtonReleased(to);
        if (selects)
            emit primarySelectionChanged();
    }

private:
    bool running_ = false;
};
