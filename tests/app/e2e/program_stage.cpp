/*
 * Assembles the program as its entry does, for end-to-end tests: start points the XDG folders into
 * the temporary home, sets up settings and the service library, gives the HID manager a scripted
 * backend listing the receiver's two interfaces, starts the hub through the rig, then registers
 * the QML module and loads the root document. feed puts receiver reports on the scripted backend's
 * read queue, where the HID manager reads them. stop does nothing before start has made the rig or
 * after a first stop, so the destructor can call it again.
 */
#include "program_stage.h"

#include "core/app_info.h"
#include "core/settings_helper.h"
#include "device/hid/biz_hid_report_sink.h"
#include "device/hid/hid_api_manager.h"
#include "hub/biz_delegate.h"
#include "hub/desktop_hub_platform.h"
#include "hub/hid_transport.h"
#include "hub/network_cb.h"
#include "real_hub_rig.h"
#include "ui/tobrin_module.h"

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
    // Set before the settings start, so settings and data land in the stage's home.
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());

    // Start-up as the program's entry does it.
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellaro"));
    rig_ = std::make_unique<RealHubRig>();
    // Static storage, so the argument array outlives start whatever init keeps of it.
    static char program[] = "pellaro";
    static char *argv[] = { program };
    SettingsHelper::Instance()->init(std::span<char *const>(argv, 1));
    // Before anything reads the language.
    if (!options.locale.isEmpty())
        SettingsHelper::Instance()->saveLocale(options.locale);
    RealHubRig::pointAt({ .baseUrl = options.backendUrl });
    if (options.configure)
        options.configure();

    auto backend = std::make_unique<ScriptedHidBackend>(transportLog_);
    // Shared with the backend, so feed can still reach its queue once the manager owns the
    // backend.
    hid_ = backend->state();
    ScriptedHidBackend::setDevices(*hid_, kVendor, kProduct,
        { { "/dev/hidraw-ff03", kVendor, kProduct, HIDApiManager::kCommandUsagePage },
            { "/dev/hidraw-ff05", kVendor, kProduct, HIDApiManager::kCompanionUsagePage } });
    manager_ = std::make_unique<HIDApiManager>(std::move(backend), std::make_unique<BizHidReportSink>());

    // The program's hub, on its own time; no mouse over Bluetooth LE.
    HubDependencies parts;
    parts.hid = std::make_unique<HidTransport>(*manager_);
    parts.platform = std::make_unique<DesktopHubPlatform>(*SettingsHelper::Instance());
    parts.exitProcess = [](int code) { qWarning("the hub asked to end the process with %d", code); };
    // The hub's HID transport holds a reference to manager_, which therefore must outlive the rig.
    BizDelegate *hub = rig_->start(std::move(parts), HubRig::Time::Real).hub.get();

    TobrinModule::registerTypes(
        TobrinModule::parts<NetworkCB>(&AppInfo::Instance, SettingsHelper::Instance(), hub));

    engine_ = std::make_unique<QQmlApplicationEngine>();
    TobrinModule::prepareEngine(*engine_);
    AppInfo::Instance()->init(engine_.get());
    engine_->load(QUrl(QString::fromLatin1(kRootDocument)));
    // An engine with no root object means the document failed to load or build.
    if (engine_->rootObjects().isEmpty()) {
        *error = QStringLiteral("the root document did not load");
        return false;
    }
    return true;
}

void ProgramStage::stop()
{
    if (!rig_)
        return;
    rig_->stop();
    // The interface goes before the rig that owns the hub it was given, and the manager last,
    // after the hub's transport on it.
    engine_.reset();
    rig_.reset();
    manager_.reset();
}

BizDelegate *ProgramStage::hub() const
{
    // rig_ is null before start, so this is only valid between start and stop.
    return rig_->hub();
}

void ProgramStage::feed(const std::vector<std::uint8_t> &report)
{
    std::vector<std::uint8_t> bytes = report;
    // Pads with zeros or cuts to one full report; the six-byte serial report becomes 6 bytes
    // followed by 58 zeros.
    bytes.resize(kReportBytes);
    ScriptedHidBackend::pushRead(*hid_, { static_cast<int>(kReportBytes), std::move(bytes) });
}

std::vector<std::uint8_t> ProgramStage::serialReport()
{
    return { 0x0A, 5, 0xFC, 0x01, 0xAB, 0x0C };
}

QQuickWindow *ProgramStage::routeWindow(const QString &route)
{
    // The first top-level window whose route matches; a match that is not a Quick window yields
    // null.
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
