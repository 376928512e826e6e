/*
 * Watches hidraw nodes through a udev netlink monitor. start creates the context and monitor and
 * hooks a QSocketNotifier on the monitor's descriptor to onReadable, which drains pending events
 * and reports "add" as describe() results and "remove" as a bare syspath. present enumerates
 * current hidraw devices with a context of its own, so it works whether or not the source was
 * started. describe takes ids and usages from the parent hid device, and any piece it cannot find
 * stays zero or empty. start calls stop first, so a restart replaces the monitor and handlers.
 */
#include "device/hid/udev_hid_event_source.h"

#include <libudev.h>

#include <QFile>
#include <QSocketNotifier>
#include <QString>

#include <cstring>

namespace {

// Deleters that let unique_ptr drop libudev references.
struct DeviceDeleter {
    void operator()(udev_device *d) const { udev_device_unref(d); }
};
struct EnumerateDeleter {
    void operator()(udev_enumerate *e) const { udev_enumerate_unref(e); }
};
using DevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, EnumerateDeleter>;

// The kernel refuses descriptors above this size.
constexpr qint64 kMaxDescriptorSize = 4096;

} // namespace

void UdevHidEventSource::UdevDeleter::operator()(udev *u) const
{
    udev_unref(u);
}

void UdevHidEventSource::MonitorDeleter::operator()(udev_monitor *m) const
{
    udev_monitor_unref(m);
}

UdevHidEventSource::UdevHidEventSource(QObject *parent)
    : QObject(parent)
{
}

UdevHidEventSource::~UdevHidEventSource()
{
    stop();
}

bool UdevHidEventSource::start(AddedHandler added, RemovedHandler removed)
{
    // A restart first releases the old monitor, notifier and handlers.
    stop();
    udev_.reset(udev_new());
    if (!udev_)
        return false;
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    // A failure after the context exists calls stop, which releases the context and any monitor.
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_.get()) < 0) {
        stop();
        return false;
    }
    // Handlers are stored only once the monitor is receiving, so a failed start leaves none set.
    added_ = std::move(added);
    removed_ = std::move(removed);
    // The notifier is a child of this object, so it is freed with it even if stop never runs.
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UdevHidEventSource::onReadable);
    return true;
}

void UdevHidEventSource::stop()
{
    if (notifier_ != nullptr) {
        // stop() may run inside the notifier's own activation.
        notifier_->setEnabled(false);
        // deleteLater is used instead of delete because this can run from onReadable during the
        // notifier's activation. Disabling it first prevents further activations.
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    // Clearing the monitor ends the drain loop in onReadable if a handler stopped the source.
    monitor_.reset();
    udev_.reset();
    added_ = nullptr;
    removed_ = nullptr;
}

std::vector<HidInterfaceInfo> UdevHidEventSource::present()
{
    std::vector<HidInterfaceInfo> result;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return result;
    EnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0)
        return result;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // Each entry's name is a syspath. Devices that cannot be created from it are skipped.
        DevicePtr device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (device)
            result.push_back(describe(device.get()));
    }
    return result;
}

void UdevHidEventSource::onReadable()
{
    // A handler may stop this source; the monitor is then gone.
    while (monitor_) {
        DevicePtr device(udev_monitor_receive_device(monitor_.get()));
        // No pending device ends the drain until the next activation.
        if (!device)
            return;
        const char *action = udev_device_get_action(device.get());
        // Events without an action are skipped, and actions other than add and remove are ignored.
        if (action == nullptr)
            continue;
        if (std::strcmp(action, "add") == 0) {
            if (added_)
                added_(describe(device.get()));
        } else if (std::strcmp(action, "remove") == 0) {
            if (removed_)
                removed_(QString::fromLocal8Bit(udev_device_get_syspath(device.get())));
        }
    }
}

HidInterfaceInfo UdevHidEventSource::describe(udev_device *hidraw)
{
    HidInterfaceInfo info;
    // The path is set first, so an interface without a hid parent still has a path.
    info.path = QString::fromLocal8Bit(udev_device_get_syspath(hidraw));
    // Owned by `hidraw`; not to be released.
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (hid == nullptr)
        return info;
    if (const char *hidId = udev_device_get_property_value(hid, "HID_ID")) {
        // For example, "0003:000028E9:00001830" gives vendor 0x28E9 and product 0x1830.
        if (const auto id = parseHidId(QString::fromLatin1(hidId))) {
            info.vendorId = id->vendorId;
            info.productId = id->productId;
        }
    }
    QFile descriptor(
        QString::fromLocal8Bit(udev_device_get_syspath(hid)) + QStringLiteral("/report_descriptor"));
    if (descriptor.open(QIODevice::ReadOnly)) {
        // Reads at most kMaxDescriptorSize bytes. A shorter or cut-off descriptor just ends the
        // parse early.
        const QByteArray bytes = descriptor.read(kMaxDescriptorSize);
        info.usages = HidReportDescriptor::topLevelUsages(
            std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    }
    return info;
}

std::optional<UdevHidEventSource::HidId> UdevHidEventSource::parseHidId(const QString &hidId)
{
    const auto fields = hidId.split(QLatin1Char(':'));
    // There must be exactly three fields. The bus field is not checked.
    if (fields.size() != 3)
        return std::nullopt;
    bool vendorOk = false;
    bool productOk = false;
    const uint vendor = fields[1].toUInt(&vendorOk, 16);
    const uint product = fields[2].toUInt(&productOk, 16);
    // Values wider than 16 bits are rejected, although HidId stores 32 bits.
    if (!vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF)
        return std::nullopt;
    return HidId { vendor, product };
}
