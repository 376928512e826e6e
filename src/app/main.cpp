// The program's entry: puts the service library, the settings and the user
// interface together in a fixed order, runs the event loop, shuts down in the
// reverse order and restarts itself when the user interface asks for it.
#include <pellaro/biz.h>

#include "app/hub_composition.h"
#include "app/quit_signals.h"
#include "core/app_identity.h"
#include "core/app_info.h"
#include "core/launch_arguments.h"
#include "core/settings_helper.h"
#include "core/single_instance_guard.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "platform/desktop_functions.h"
#include "ui/tobrin_module.h"

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <malloc.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <span>

namespace {

// The exit code with which the user interface asks for a restart.
constexpr int kRestartCode = 931;
// How long a second start waits for the first instance to take its request.
constexpr std::chrono::milliseconds kActivationTimeout { 5000 };

// How long after the event loop starts the heap is trimmed once: by then the
// first screen and the windows made after its first frame are up.
constexpr std::chrono::milliseconds kHeapTrimDelay { 3000 };
// From the trim on, blocks from this size on are mapped on their own and
// given back to the system when freed (the allocator's default, held fixed:
// left to itself it raises the bound after large temporaries, which then stay
// in the heap for the life of the program).  Not during the start: the
// graphics driver's start-up makes and frees many such blocks, and mapping
// each one on its own makes the first window come tens of milliseconds later.
constexpr int kLargeBlockBytes = 128 * 1024;

// Hands the start's freed memory back to the system and holds large blocks
// out of the heap from now on.
void settleHeap()
{
    malloc_trim(0);
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

constexpr char kRootDocument[] = "qrc:/qt/qml/Tobrin/res/App.qml";
constexpr char kWindowIcon[] = ":/qt/qml/Tobrin/logo_osx.png";

QList<QWindow *> rootWindows(const QQmlApplicationEngine &engine)
{
    QList<QWindow *> windows;
    for (QObject *object : engine.rootObjects())
        if (auto *window = qobject_cast<QWindow *>(object))
            windows << window;
    return windows;
}

// A later start, reported by the single-instance guard.  A root that is not
// a window (the real root document) hears of it by its signal activated() and
// shows its main window itself.
void showWindows(const QQmlApplicationEngine &engine)
{
    for (QWindow *window : rootWindows(engine)) {
        window->show();
        window->raise();
        window->requestActivate();
    }
    for (QObject *object : engine.rootObjects())
        if (qobject_cast<QWindow *>(object) == nullptr)
            QMetaObject::invokeMethod(object, "activated");
}

// The start notification goes on the hub's notification map, where the main
// screen reads it: at a start at login it hides the main window, which is
// otherwise shown as soon as it is made.
void deliverStartNotification(bool autoStart)
{
    BizDelegate::Instance()->postNotice(CB_EV_AUTO_BOOT, { { QStringLiteral("isAutoStart"), autoStart } });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QCoreApplication::setOrganizationName(QLatin1String(pellaro::kOrganisationName));
    QCoreApplication::setOrganizationDomain(QLatin1String(pellaro::kOrganisationDomain));
    QCoreApplication::setApplicationName(QLatin1String(pellaro::kApplicationName));
    QGuiApplication::setApplicationDisplayName(QLatin1String(pellaro::kApplicationDisplayName));
    QCoreApplication::setApplicationVersion(QLatin1String(pellaro::kApplicationVersion));

    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickWindow::setDefaultAlphaBuffer(true);

    // The program's one single-instance mechanism: a second start only asks
    // the first to show itself, and starts neither the library nor a user
    // interface.  The user interface has none of its own; it only hears of
    // the request (showWindows).
    SingleInstanceGuard guard(SingleInstanceGuard::defaultKey());
    if (!guard.tryAcquire()) {
        QCoreApplication app(argc, argv);
        if (guard.notifyPrimary(kActivationTimeout))
            return 0;
        qWarning("Pellaro is already running but does not answer");
        return 1;
    }

    BizInit(0);
    SettingsHelper::Instance()->init(std::span<char *const>(argv, static_cast<size_t>(argc)));
    BizDelegate::setComposition(&composeHub);
    qRegisterMetaType<int64_t>("int64_t");
    // AppInfo::setWindowInfo() gives a window the desktop layer's window level.
    AppInfo::setWindowHook(&pellaro::platform::setMacTranslucentBackground);

    int result = 0;
    {
        QApplication app(argc, argv);
        // From here on a logout, Ctrl+C or a closed terminal ends the event
        // loop like the quit item, so the shutdown below still runs.  Set up
        // before any window shows or the single-instance socket opens: a
        // signal sent as soon as the program can be seen must not kill it.
        // One that comes during the start is taken once the event loop runs.
        const QuitSignals quitSignals({ SIGTERM, SIGINT, SIGHUP });
        if (!quitSignals.isActive())
            qWarning("Pellaro ends without its shutdown on SIGTERM, SIGINT and SIGHUP");
        const bool autoStart = LaunchArguments::isAutoStart(QCoreApplication::arguments());

        // Creating the hub registers the library's event callback and starts
        // the receiver watcher's delayed start.
        TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(
            &AppInfo::Instance, &SettingsHelper::Instance, &BizDelegate::Instance));
        QApplication::setWindowIcon(QIcon(QLatin1String(kWindowIcon)));

        QQmlApplicationEngine engine;
        TobrinModule::prepareEngine(engine);
        AppInfo::Instance()->init(&engine);

        const QUrl rootDocument { QString::fromLatin1(kRootDocument) };
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [rootDocument](QObject *object, const QUrl &url) {
                if (object == nullptr && url == rootDocument)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
        engine.load(rootDocument);

        QObject::connect(
            &guard, &SingleInstanceGuard::activated, &engine, [&engine] { showWindows(engine); });
        // Without a private folder the guard is off (it said so).
        if (guard.isGuarding() && !guard.listen())
            qWarning("Pellaro cannot take requests from later starts");

        deliverStartNotification(autoStart);

        // The start builds and drops much (QML types, documents, images):
        // the memory it freed goes back to the system instead of idling in
        // the allocator's arenas for the life of the program.
        QTimer::singleShot(kHeapTrimDelay, &settleHeap);

        result = QApplication::exec();

        // Shutdown.  The hub's freeBiz() comes first, once the hub exists: it
        // closes the device transports, whose reader threads feed the library.
        // Then the library stops its workers, so nothing calls into the
        // application any more before the engine and the application go.
        BizDelegate::Instance()->freeBiz();
        BizFree();
        SettingsHelper::Instance()->sync();

        // The new process must find the lock free, or it would take itself for
        // a second start and end at once.
        guard.release();
        if (result == kRestartCode)
            QProcess::startDetached(QCoreApplication::applicationFilePath(),
                LaunchArguments::restartArguments(QCoreApplication::arguments(), autoStart));
    }
    return result;
}
