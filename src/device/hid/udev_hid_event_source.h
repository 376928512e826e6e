#pragma once

#include "device/hid/hid_event_source.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

// HID interfaces as hidraw nodes, from a udev monitor whose socket is watched by
// the event loop of the thread that started it.  Vendor and product come from
// the parent HID device, the usages from its report descriptor.
class UdevHidEventSource final : public QObject, public HidEventSource {
    Q_OBJECT
public:
    explicit UdevHidEventSource(QObject *parent = nullptr);
    ~UdevHidEventSource() override;

    bool start(AddedHandler added, RemovedHandler removed) override;
    void stop() override;
    std::vector<HidInterfaceInfo> present() override;

    struct HidId {
        std::uint32_t vendorId = 0;
        std::uint32_t productId = 0;
    };
    // The parent's HID_ID property, "bus:vendor:product" in hexadecimal.
    static std::optional<HidId> parseHidId(const QString &hidId);

private:
    struct UdevDeleter {
        void operator()(udev *u) const;
    };
    struct MonitorDeleter {
        void operator()(udev_monitor *m) const;
    };

    void onReadable();
    static HidInterfaceInfo describe(udev_device *hidraw);

    std::unique_ptr<udev, UdevDeleter> udev_;
    std::unique_ptr<udev_monitor, MonitorDeleter> monitor_;
    QSocketNotifier *notifier_ = nullptr; // child of this
    AddedHandler added_;
    RemovedHandler removed_;
};
