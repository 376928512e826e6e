#pragma once

#include "device/hid/hid_event_source.h"

#include <memory>

// Device events the test plays: interfaces present at start, arrivals and
// removals.  The test keeps the shared control after the watcher took the source.
class FakeHidEventSource final : public HidEventSource {
public:
    struct Control {
        bool startSucceeds = true;
        bool running = false;
        int starts = 0;
        int stops = 0;
        int presentScans = 0;
        std::vector<HidInterfaceInfo> present;
        AddedHandler added;
        RemovedHandler removed;

        void arrive(const HidInterfaceInfo &info) const;
        void remove(const QString &path) const;
    };

    FakeHidEventSource();
    std::shared_ptr<Control> control() const { return control_; }

    bool start(AddedHandler added, RemovedHandler removed) override;
    void stop() override;
    std::vector<HidInterfaceInfo> present() override;

private:
    std::shared_ptr<Control> control_;
};
