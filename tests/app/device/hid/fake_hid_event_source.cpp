/*
 * Stands in for the device event source. start stores the handlers in the shared Control, and the
 * test then fires arrivals and removals through Control, which reach the handlers only while
 * running is set.
 */
#include "fake_hid_event_source.h"

void FakeHidEventSource::Control::arrive(const HidInterfaceInfo &info) const
{
    if (running && added)
        added(info);
}

void FakeHidEventSource::Control::remove(const QString &path) const
{
    if (running && removed)
        removed(path);
}

FakeHidEventSource::FakeHidEventSource()
    : control_(std::make_shared<Control>())
{
}

bool FakeHidEventSource::start(AddedHandler added, RemovedHandler removed)
{
    ++control_->starts;
    if (!control_->startSucceeds)
        return false;
    control_->running = true;
    control_->added = std::move(added);
    control_->removed = std::move(removed);
    return true;
}

void FakeHidEventSource::stop()
{
    ++control_->stops;
    control_->running = false;
    control_->added = nullptr;
    control_->removed = nullptr;
}

std::vector<HidInterfaceInfo> FakeHidEventSource::present()
{
    // Each scan is counted, so tests can tell whether and how often the watcher listed present
    // interfaces.
    ++control_->presentScans;
    return control_->present;
}
