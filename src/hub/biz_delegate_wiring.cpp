// The hub's wiring: how it is made (from the program's composition), how the
// library's callbacks and the transports' events reach it, where request
// replies go, and how it shuts the device side down.  The dispatcher and the
// actions are in biz_delegate.cpp.
#include "hub/biz_delegate.h"

#include "device/hid/device_key.h"
#include "device/hid/receiver_ids.h"
#include "hub/biz_service_link.h"
#include "hub/callback_gate.h"
#include "hub/default_hub_platform.h"
#include "hub/null_transport.h"
#include "platform/ocr_shortcut_switch.h"

#include <QDateTime>
#include <QMetaType>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kWatcherStartDelay = 2000ms;
constexpr auto kWatcherReleaseDelay = 4000ms;
constexpr auto kCommandDrainPause = 100ms;
constexpr auto kNormalMicMode = static_cast<std::uint8_t>(HubState::MicModeNormal);

BizDelegate::Composition &composition()
{
    static BizDelegate::Composition installed;
    return installed;
}

QString textFrom(const char *data)
{
    return data != nullptr ? QString::fromUtf8(data) : QString();
}

} // namespace

BizDelegate *BizDelegate::Instance()
{
    static const std::unique_ptr<BizDelegate> instance = makeInstance();
    return instance.get();
}

void BizDelegate::setComposition(Composition composition)
{
    ::composition() = std::move(composition);
}

std::unique_ptr<BizDelegate> BizDelegate::makeInstance()
{
    return std::make_unique<BizDelegate>(composition() ? composition()() : HubDependencies {});
}

BizDelegate::BizDelegate(HubDependencies deps, QObject *parent)
    : QObject(parent)
    , deps_(std::move(deps))
    , deviceWatcher(std::move(deps_.watcher))
{
    if (!deps_.sleep)
        deps_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (!deps_.now)
        deps_.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!deps_.exitProcess)
        deps_.exitProcess = [](int code) {
            // Static objects (this hub among them) are not torn down: the
            // library is already freed and the event loop still runs.
            std::fflush(nullptr);
            std::_Exit(code);
        };
    // What the composition left out: the real library, no devices, no desktop.
    if (!deps_.service)
        deps_.service = std::make_unique<BizServiceLink>();
    if (!deps_.hid)
        deps_.hid = std::make_unique<NullTransport>();
    if (!deps_.ble)
        deps_.ble = std::make_unique<NullTransport>();
    if (!deps_.platform)
        deps_.platform = std::make_unique<DefaultHubPlatform>();
    deps_.platform->bindRecording({
        [this](int status) { set_record_states(status); },
        [this](const QString &time) { set_record_time(time); },
    });

    // bizData carries int64_t, which on Linux is `long`, not qint64: queued
    // emissions need the name registered.
    qRegisterMetaType<int64_t>("int64_t");

    CallbackGate::instance().open(this);
    deps_.service->regCallback(&BizDelegate::bizCallBack);

    for (const usb_receiver::Id &id : usb_receiver::kReceivers)
        receiverKeys_ << DeviceKey::format(id.vendorId, id.productId, usb_receiver::kCommandUsagePage);

    if (deviceWatcher) {
        deviceWatcher->appendEventReceiver(this);
        connect(deviceWatcher.get(), &QDeviceWatcher::deviceAdded, this, &BizDelegate::onDeviceAdded,
            Qt::DirectConnection);
        connect(deviceWatcher.get(), &QDeviceWatcher::deviceRemoved, this, &BizDelegate::onDeviceRemoved,
            Qt::DirectConnection);
        deviceWatcher->blockSignals(true);
        // A receiver plugged in at start is opened by the UI once it is up;
        // the watcher reporting it too would open it twice.
        QPointer<QDeviceWatcher> watcher = deviceWatcher.get();
        schedule(kWatcherStartDelay, [watcher] {
            if (watcher)
                watcher->start();
        });
        schedule(kWatcherReleaseDelay, [watcher] {
            if (watcher)
                watcher->blockSignals(false);
        });
    }

    connect(this, &BizDelegate::bizData, this, &BizDelegate::handleBizData, Qt::AutoConnection);
    // Always queued, also from the GUI thread: replies are routed in the order
    // they were made, after the request call has returned.
    connect(this, &BizDelegate::netReply, this, &BizDelegate::deliverNetReply, Qt::QueuedConnection);
    connect(deps_.hid.get(), &DeviceTransport::updateState, this, &BizDelegate::relayHidUpdateState,
        Qt::AutoConnection);
    connect(deps_.ble.get(), &DeviceTransport::updateState, this, &BizDelegate::relayBleUpdateState,
        Qt::AutoConnection);
}

BizDelegate::~BizDelegate()
{
    closeGate();
}

void BizDelegate::closeGate()
{
    closing_ = true;
    CallbackGate::instance().close(this);
}

void BizDelegate::bizCallBack(int event, int64_t msg1, int64_t msg2, char *data)
{
    const CallbackGate::Pass pass = CallbackGate::instance().enter();
    if (auto *hub = static_cast<BizDelegate *>(pass.target()))
        emit hub->bizData(event, msg1, msg2, textFrom(data));
}

void BizDelegate::requestNetCallBack(int event, int64_t msg1, int64_t msg2, char *data)
{
    const CallbackGate::Pass pass = CallbackGate::instance().enter();
    if (auto *hub = static_cast<BizDelegate *>(pass.target()))
        emit hub->netReply(event, msg1, msg2, textFrom(data));
}

void BizDelegate::relayHidUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data)
{
    emit bizData(event, static_cast<int64_t>(msg1), static_cast<int64_t>(msg2), data);
}

void BizDelegate::relayBleUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data)
{
    emit bizData(event, static_cast<int64_t>(msg1), static_cast<int64_t>(msg2), data);
}

void BizDelegate::freeBiz()
{
    closeGate();
    if (wavRecording_)
        recordWav(QStringLiteral("off"));
    if (hid_conn_state_ == HubState::HidAnswering)
        deps_.hid->sendMicVoiceMode(kNormalMicMode);
    if (ble_conn_state_ == HubState::BleConnected)
        deps_.ble->sendMicVoiceMode(kNormalMicMode);
    // Let the commands leave before the devices close.
    deps_.sleep(kCommandDrainPause);
    deps_.hid->closeDev();
    deps_.ble->closeDev();
    // Deleted here and now: the program calls this after its event loop has
    // ended, so a deferred deletion would never happen.  Its pending start
    // and release timers hold it weakly.
    deviceWatcher.reset();
    if (ocrShortcut) {
        ocrShortcut->switchOcrTrans(false, {});
        ocrShortcut.reset();
    }
}

void BizDelegate::macosTrayExit(int code)
{
    deps_.hid->closeDev();
    deps_.ble->closeDev();
    freeBiz();
    deps_.service->free();
    deps_.exitProcess(code);
}

void BizDelegate::requestNet(int bizEvent, const QString &param1, const QString &param2, NetworkCB *cb)
{
    const int tag = replies_.track(cb);
    const QByteArray p1 = param1.toUtf8();
    const QByteArray p2 = param2.toUtf8();
    deps_.service->net(bizEvent, p1.constData(), p2.constData(), tag, &BizDelegate::requestNetCallBack);
}

void BizDelegate::requestNet(int bizEvent, const QString &param1, const QString &param2)
{
    requestNet(bizEvent, param1, param2, nullptr);
}

void BizDelegate::deliverNetReply(int event, int64_t msg1, int64_t msg2, const QString &text)
{
    if (!replies_.route(event, msg1, msg2, text))
        emit bizData(event, msg1, msg2, text);
}

void BizDelegate::schedule(std::chrono::milliseconds delay, HubDependencies::Task task)
{
    if (deps_.schedule)
        deps_.schedule(delay, std::move(task));
    else
        QTimer::singleShot(delay, this, std::move(task));
}
