#include "program_stage.h"

#include "core/app_info.h"
#include "core/settings_helper.h"
#include "device/hid/biz_hid_report_sink.h"
#include "device/hid/hid_api_manager.h"
#include "fake_transport.h"
#include "hub/biz_delegate.h"
#include "hub/biz_service_link.h"
#include "hub/desktop_hub_platform.h"
#include "hub/hid_transport.h"
#include "hub/network_cb.h"
#include "hub_log.h"
#include "ui/desktop_image_provider.h"
#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <pellaro/biz.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml>

#include <span>

namespace {

// The receiver of the mouse, as the program looks for it.
constexpr std::uint16_t kVendor = 0x28E9;
constexpr std::uint16_t kProduct = 0x1830;
// Bytes of one report of the receiver.
constexpr std::size_t kReportBytes = 64;

constexpr char kRootDocument[] = "qrc:/qt/qml/Tobrin/res/App.qml";

} // namespace

ProgramStage::ProgramStage() = default;

ProgramStage::~ProgramStage()
{
    stop();
}

bool ProgramStage::start(const Options &options, QString *error)
{
    if (!home_.isValid()) {
        *error = QStringLiteral("no home folder");
        return false;
    }
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());

    // Start-up as the program's entry does it.
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellaro"));
    BizInit(0);
    started_ = true;
    static char program[] = "pellaro";
    static char *argv[] = { program };
    SettingsHelper::Instance()->init(std::span<char *const>(argv, 1));
    // Before anything reads the language.
    if (!options.locale.isEmpty())
        SettingsHelper::Instance()->saveLocale(options.locale);
    BizSetConfig("backendBaseUrl", options.backendUrl.c_str(), 0);
    BizSetConfig("backendSign", "qwer", 0);
    BizSetConfig("replyKey", options.replyKey.c_str(), 0);
    BizSetConfig("machineId", "007", 0);
    if (options.configure)
        options.configure();

    auto backend = std::make_unique<ScriptedHidBackend>(transportLog_);
    hid_ = backend->state();
    ScriptedHidBackend::setDevices(*hid_, kVendor, kProduct,
        { { "/dev/hidraw-ff03", kVendor, kProduct, HIDApiManager::kCommandUsagePage },
            { "/dev/hidraw-ff05", kVendor, kProduct, HIDApiManager::kCompanionUsagePage } });
    manager_ = std::make_unique<HIDApiManager>(std::move(backend), std::make_unique<BizHidReportSink>());

    HubDependencies deps;
    deps.service = std::make_unique<BizServiceLink>();
    deps.hid = std::make_unique<HidTransport>(*manager_);
    deps.ble = std::make_unique<FakeTransport>(QStringLiteral("ble"), std::make_shared<HubLog>());
    deps.platform = std::make_unique<DesktopHubPlatform>(*SettingsHelper::Instance());
    deps.exitProcess = [](int code) { qWarning("the hub asked to end the process with %d", code); };
    hub_ = std::make_unique<BizDelegate>(std::move(deps));

    Kit::install();
    using Slot = TobrinPlugin::Slot;
    const char *uri = TobrinPlugin::uri;
    TobrinPlugin::provide(
        Slot::AppInfo, [uri] { qmlRegisterSingletonInstance(uri, 1, 0, "AppInfo", AppInfo::Instance()); });
    TobrinPlugin::provide(Slot::SettingsHelper,
        [uri] { qmlRegisterSingletonInstance(uri, 1, 0, "SettingsHelper", SettingsHelper::Instance()); });
    TobrinPlugin::provide(Slot::NetworkCB, [uri] { qmlRegisterType<NetworkCB>(uri, 1, 0, "NetworkCB"); });
    BizDelegate *hub = hub_.get();
    TobrinPlugin::provide(
        Slot::BizDelegate, [uri, hub] { qmlRegisterSingletonInstance(uri, 1, 0, "BizDelegate", hub); });
    TobrinPlugin::registerTypes();

    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral(":/qt/qml"));
    AppInfo::Instance()->init(engine_.get());
    engine_->addImageProvider(QStringLiteral("desktop"), new DesktopImageProvider);
    engine_->load(QUrl(QString::fromLatin1(kRootDocument)));
    if (engine_->rootObjects().isEmpty()) {
        *error = QStringLiteral("the root document did not load");
        return false;
    }
    return true;
}

void ProgramStage::stop()
{
    if (!started_)
        return;
    started_ = false;
    if (hub_)
        hub_->freeBiz();
    BizFree();
    engine_.reset();
    hub_.reset();
    manager_.reset();
}

void ProgramStage::feed(const std::vector<std::uint8_t> &report)
{
    std::vector<std::uint8_t> bytes = report;
    bytes.resize(kReportBytes);
    ScriptedHidBackend::pushRead(*hid_, { static_cast<int>(kReportBytes), std::move(bytes) });
}

std::vector<std::uint8_t> ProgramStage::serialReport()
{
    return { 0x0A, 5, 0xFC, 0x01, 0xAB, 0x0C };
}

QQuickWindow *ProgramStage::routeWindow(const QString &route)
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->property("route").toString() == route)
            return qobject_cast<QQuickWindow *>(window);
    return nullptr;
}

void ProgramStage::saveArtefact(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    if (dir.isEmpty() || window == nullptr)
        return;
    QDir().mkpath(dir);
    window->grabWindow().save(dir + QLatin1Char('/') + name);
}
