// The program started as a user starts it, on the Xvfb display this test runs
// on, with openbox as the window manager (and, for the tray, trayer as the
// tray host).  Every case gets a home, data, config and runtime folder of its
// own, so it starts from nothing.
#include "second_user.h"
#include "x11_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeout = 20000;
// How long one run of a command-line X tool may take, and how often a window
// search that ran into a window going away is asked again.
constexpr int kToolTimeout = 10000;
constexpr int kSearchAttempts = 5;
constexpr uid_t kOtherUser = second_user::kUid;

// Where the user's cache folder is in a case of the single-instance guard.
enum class Cache { Own, Unusable, SharedNameTaken };

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeout))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The windows an xdotool search finds, as decimal ids.  The search walks the
// whole window tree, and the xdotool of Debian 12 gives up at the first
// window destroyed under it (it exits on "X Error of failed request:
// BadWindow" and prints nothing); the program creates and drops windows of
// its own while it starts and stops.  Such a search is asked again.
QStringList searchWindows(const QStringList &criteria)
{
    for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        QProcess process;
        process.start("xdotool", QStringList { "search" } + criteria);
        if (!process.waitForFinished(kToolTimeout))
            break;
        const QByteArray errors = process.readAllStandardError();
        if (!errors.contains("X Error"))
            return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        qWarning().noquote() << "xdotool search ran into a window going away; asking again:"
                             << errors.trimmed();
    }
    qWarning() << "xdotool search" << criteria << "gave no answer";
    return {};
}

// The visible top-level windows titled "Pellaro".
QStringList visibleWindows()
{
    return searchWindows({ "--onlyvisible", "--name", "^Pellaro$" });
}

// The window the window manager reports as active, as a decimal id.
QString activeWindow()
{
    return run("xdotool", { "getactivewindow" });
}

qint64 windowPid(const QString &window)
{
    return run("xdotool", { "getwindowpid", window }).toLongLong();
}

// Every window below one window, at any depth, as decimal ids like xdotool's.
QStringList windowsBelow(const QString &window)
{
    static const QRegularExpression child(
        QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "), QRegularExpression::MultilineOption);
    QStringList windows;
    auto matches = child.globalMatch(run("xwininfo", { "-tree", "-id", window }));
    while (matches.hasNext())
        windows << QString::number(matches.next().captured(1).toULongLong(nullptr, 16));
    return windows;
}

bool isViewable(const QString &window)
{
    return run("xwininfo", { "-id", window }).contains("Map State: IsViewable");
}

// The windows of the tray host, trayer.
QStringList trayHostWindows()
{
    return searchWindows({ "--class", "^trayer$" });
}

// The windows of one process that the tray host has embedded: its tray icons.
QStringList trayIconsOf(qint64 pid)
{
    QStringList icons;
    const QStringList hosts = trayHostWindows();
    for (const QString &host : hosts) {
        for (const QString &window : windowsBelow(host)) {
            if (windowPid(window) == pid)
                icons << window;
        }
    }
    return icons;
}

// The visible windows titled "Pellaro" other than the tray icons: the tray
// icon's window carries the application's name too.
QStringList visibleWindowsBesides(const QStringList &icons)
{
    QStringList windows = visibleWindows();
    for (const QString &icon : icons)
        windows.removeAll(icon);
    return windows;
}

// The open popup menus of one process.
QStringList popupMenusOf(qint64 pid)
{
    QStringList menus;
    const QStringList windows = searchWindows({ "--onlyvisible", "--pid", QString::number(pid) });
    for (const QString &window : windows) {
        if (run("xprop", { "-id", window, "_NET_WM_WINDOW_TYPE" }).contains("_NET_WM_WINDOW_TYPE_POPUP_MENU"))
            menus << window;
    }
    return menus;
}

// Clicks the middle of a window with one mouse button.
bool clickMiddleOf(const QString &window, int button)
{
    const QStringList shell = run("xdotool", { "getwindowgeometry", "--shell", window }).split('\n');
    int width = 0;
    int height = 0;
    for (const QString &line : shell) {
        if (line.startsWith("WIDTH="))
            width = line.mid(6).toInt();
        else if (line.startsWith("HEIGHT="))
            height = line.mid(7).toInt();
    }
    if (width <= 0 || height <= 0)
        return false;
    return x11_input::xdotool({ "mousemove", "--window", window, QString::number(width / 2),
        QString::number(height / 2), "click", QString::number(button) });
}

// The running processes of one program file that this test started: those
// whose HOME is the test's own, so that another run of these tests beside it
// (another build, the same build in another test command) is never touched.
QList<qint64> processesOf(const QString &program, const QString &home)
{
    const QByteArray ownHome = "HOME=" + home.toLocal8Bit();
    QList<qint64> pids;
    const auto entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != program)
            continue;
        QFile environ("/proc/" + entry + "/environ");
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(ownHome))
            pids << pid;
    }
    return pids;
}

QStringList commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList words;
    for (const QByteArray &word : bytes.split('\0'))
        words << QString::fromLocal8Bit(word);
    return words;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = kStartTimeout)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// Asks the window manager to activate `window` until it reports it active: a
// key that the window manager binds (alt+F4) acts on the active window, and a
// request that went unanswered or was answered late on a loaded machine would
// send it elsewhere.
bool activate(const QString &window)
{
    return waitFor(
        [&window] {
            x11_input::xdotool({ "windowactivate", window });
            return waitFor([&window] { return activeWindow() == window; }, 1000);
        },
        kStartTimeout);
}

void stopProcess(qint64 pid)
{
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    waitFor([pid] { return !QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)); }, 5000);
}

// A window's size as the X server has it.
QSize windowSize(const QString &window)
{
    QSize size;
    const QStringList shell = run("xdotool", { "getwindowgeometry", "--shell", window }).split('\n');
    for (const QString &line : shell) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// The dialogs fixture (the program with a root document that plays the
// library's part, see fixtures/dialogs/App.qml) as a hand at the desk uses
// it: what it reports is read from its output as it comes, and a control is
// reached in the window of the process that has the size the report gave.
class DialogsFixture {
public:
    explicit DialogsFixture(QProcess &process)
        : process_(process)
    {
    }

    // Everything the program printed so far.
    QString output()
    {
        output_ += QString::fromUtf8(process_.readAll());
        return output_;
    }

    bool waitForLine(const QString &line)
    {
        return waitFor([this, &line] { return output().contains(line); });
    }

    // The pointer comes onto the control from a few pixels up and left, as a
    // hand moves it, and rests there.
    bool point(const QString &window, const QString &control)
    {
        const QString id = windowOf(window);
        const QPoint at = controlAt(window, control);
        if (id.isEmpty() || at.isNull())
            return false;
        return x11_input::xdotool({ "mousemove", "--window", id, QString::number(at.x() - kApproach),
                   QString::number(at.y() - kApproach) })
            && x11_input::xdotool(
                { "mousemove", "--window", id, QString::number(at.x()), QString::number(at.y()) });
    }

    bool click(const QString &window, const QString &control)
    {
        return point(window, control) && x11_input::xdotool({ "click", "1" });
    }

    // The X window of a reported window: of the process's visible windows,
    // the one nearest the reported size (the X server's size of a dialog may
    // differ from Qt's by some pixels; the dialogs shown one at a time here
    // are far smaller than the main window).
    QString windowOf(const QString &window)
    {
        const QRegularExpressionMatch report = lastMatch(
            QStringLiteral("fixture: window %1 (\\d+) (\\d+)").arg(QRegularExpression::escape(window)));
        if (!report.hasMatch())
            return {};
        const QSize reported(report.captured(1).toInt(), report.captured(2).toInt());
        const QStringList windows
            = searchWindows({ "--onlyvisible", "--pid", QString::number(process_.processId()) });
        QString nearest;
        int nearestDistance = std::numeric_limits<int>::max();
        for (const QString &candidate : windows) {
            const QSize size = windowSize(candidate);
            const int distance
                = std::abs(size.width() - reported.width()) + std::abs(size.height() - reported.height());
            if (distance < nearestDistance) {
                nearest = candidate;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

private:
    // Pixels up and left of a control where the pointer comes from.
    static constexpr int kApproach = 8;

    QPoint controlAt(const QString &window, const QString &control)
    {
        const QRegularExpressionMatch report
            = lastMatch(QStringLiteral("fixture: control %1 %2 (\\d+) (\\d+)")
                            .arg(QRegularExpression::escape(window), QRegularExpression::escape(control)));
        if (!report.hasMatch())
            return {};
        return { report.captured(1).toInt(), report.captured(2).toInt() };
    }

    QRegularExpressionMatch lastMatch(const QString &pattern)
    {
        QRegularExpressionMatch last;
        auto matches = QRegularExpression(pattern).globalMatch(output());
        while (matches.hasNext())
            last = matches.next();
        return last;
    }

    QProcess &process_;
    QString output_;
};

} // namespace

Q_DECLARE_METATYPE(Cache)

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showsOneWindowAndWritesEveryDefault();
    void atLoginNoWindowUntilASecondStart();
    void otherUsersInstanceIsNotThisUsers_data();
    void otherUsersInstanceIsNotThisUsers();
    void restartStartsOneProcessWithoutTheLoginSwitch();
    void brokenRootDocumentEndsWithMinusOne();
    void trayIconShowsTheWindowAndItsMenuQuits();
    void startLogsNoScriptError();
    void quitSignalRunsTheShutdown_data();
    void quitSignalRunsTheShutdown();
    void quitAfterTheDialogsLogsNoScriptError_data();
    void quitAfterTheDialogsLogsNoScriptError();

private:
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments,
        QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);
    std::unique_ptr<QProcess> startTrayHost();
    QString socketPath() const;

    QProcess windowManager_;
    QTemporaryDir wmHome_;
    std::unique_ptr<QTemporaryDir> home_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

void ProgramTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run");
    QVERIFY(wmHome_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", wmHome_.path());
    windowManager_.setProcessEnvironment(env);
    // Its complaints (another window manager, a display it cannot open) belong in the log.
    windowManager_.setProcessChannelMode(QProcess::ForwardedChannels);
    windowManager_.start("openbox", { QStringLiteral("--sm-disable") });
    QVERIFY(windowManager_.waitForStarted());
    // Up once it announces itself on the root window.
    QVERIFY2(waitFor([this] {
        return windowManager_.state() != QProcess::Running
            || run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id");
    }) && windowManager_.state() == QProcess::Running,
        "openbox did not come up");
}

void ProgramTest::cleanupTestCase()
{
    windowManager_.terminate();
    windowManager_.waitForFinished(5000);
}

void ProgramTest::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    QVERIFY(QDir(home_->path()).mkdir("runtime"));
    QVERIFY(QFile::setPermissions(home_->filePath("runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("HOME", home_->path());
    environment_.insert("XDG_RUNTIME_DIR", home_->filePath("runtime"));
    environment_.remove("XDG_DATA_HOME");
    environment_.remove("XDG_CONFIG_HOME");
    environment_.remove("QT_QPA_PLATFORM");
    QVERIFY(visibleWindows().isEmpty());
}

void ProgramTest::cleanup()
{
    for (auto &process : started_) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
    started_.clear();
    for (const QString &program : { QStringLiteral(PELLARO_PROGRAM), QStringLiteral(RESTART_FIXTURE),
             QStringLiteral(BROKEN_FIXTURE), QStringLiteral(DIALOGS_FIXTURE) })
        for (qint64 pid : processesOf(program, home_->path()))
            stopProcess(pid);
    // The server drops a window only after it has noticed its client is gone.
    waitFor([] { return visibleWindows().isEmpty(); }, 5000);
    home_.reset();
}

std::unique_ptr<QProcess> ProgramTest::start(
    const QString &program, const QStringList &arguments, QProcess::ProcessChannelMode channels)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setProcessChannelMode(channels);
    process->start(program, arguments);
    return process;
}

// trayer as the tray host, a strip at the top right of the screen.
std::unique_ptr<QProcess> ProgramTest::startTrayHost()
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start("trayer",
        { "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200", "--heighttype",
            "pixel", "--height", "24" });
    return process;
}

QString ProgramTest::socketPath() const
{
    return home_->filePath(QStringLiteral("runtime/Pellaro-%1.socket").arg(::getuid()));
}

void ProgramTest::showsOneWindowAndWritesEveryDefault()
{
    auto &program = started_.emplace_back(start(PELLARO_PROGRAM, {}));
    QVERIFY(program->waitForStarted());
    QVERIFY(waitFor([] { return !visibleWindows().isEmpty(); }));
    QTest::qWait(500);
    const QStringList windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windowPid(windows.first()), program->processId());

    const QString dataFolder = home_->filePath(".local/share/Norvik/Pellaro");
    QVERIFY(QFileInfo(dataFolder + "/WavFiles").isDir());
    const QSettings settings(dataFolder + "/pellaro.ini", QSettings::IniFormat);
    QCOMPARE(settings.allKeys().size(), 19);
    QCOMPARE(settings.value("voiceMode").toString(), QStringLiteral("typing"));
    QCOMPARE(settings.value("locale").toString(), QStringLiteral("zh_CN"));

    // Closing the window through the window manager ends the program with 0.
    QVERIFY2(activate(windows.first()), "the window manager made the window active");
    QVERIFY(x11_input::keyClearingModifiers("alt+F4"));
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socketPath()));
}

void ProgramTest::atLoginNoWindowUntilASecondStart()
{
    auto &first = started_.emplace_back(start(PELLARO_PROGRAM, { "-AUTOSTART" }));
    QVERIFY(first->waitForStarted());
    // Up and taking requests once its socket exists.
    QVERIFY(waitFor([this] { return QFileInfo::exists(socketPath()); }));
    QTest::qWait(1000);
    QVERIFY(visibleWindows().isEmpty());

    auto second = start(PELLARO_PROGRAM, {});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    QVERIFY(waitFor([] { return !visibleWindows().isEmpty(); }));
    QTest::qWait(300);
    const QStringList windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windowPid(windows.first()), first->processId());
    QCOMPARE(first->state(), QProcess::Running);
}

void ProgramTest::otherUsersInstanceIsNotThisUsers_data()
{
    QTest::addColumn<Cache>("cache");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("the user's own cache folder") << Cache::Own << true;
    QTest::newRow("no cache folder") << Cache::Unusable << false;
    QTest::newRow("a shared cache folder, the name taken") << Cache::SharedNameTaken << false;
}

// Without a runtime folder, with another local user's instance (its lock held
// and its socket listening) under every name in the shared temporary folder
// that the program ever used or Qt uses: the program neither asks that
// instance to show itself nor ends.  It keeps its lock and socket in its
// cache folder, or runs without the guard when it has none of its own.
void ProgramTest::otherUsersInstanceIsNotThisUsers()
{
    QFETCH(Cache, cache);
    QFETCH(bool, guarded);
    if (::geteuid() != 0)
        QSKIP("only root can start a process as another user");
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user != nullptr);
    const QString key = QStringLiteral("Pellaro-%1").arg(::getuid());
    QStringList planted { shared.path(), shared.filePath(QStringLiteral("pellaro-%1").arg(::geteuid())),
        shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)) };

    environment_.remove("XDG_RUNTIME_DIR");
    environment_.insert("TMPDIR", shared.path());
    switch (cache) {
    case Cache::Own:
        environment_.remove("XDG_CACHE_HOME");
        break;
    case Cache::Unusable: {
        QFile blocker(home_->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        environment_.insert("XDG_CACHE_HOME", home_->filePath("blocker/cache"));
        break;
    }
    case Cache::SharedNameTaken:
        QVERIFY(QDir(shared.path()).mkdir("cache"));
        QCOMPARE(::chmod(QFile::encodeName(shared.filePath("cache")).constData(), 01777), 0);
        environment_.insert("XDG_CACHE_HOME", shared.filePath("cache"));
        planted << shared.filePath("cache/pellaro-runtime");
        break;
    }

    // Pointers: the list grows below.
    QProcess *const other = started_.emplace_back(std::make_unique<QProcess>()).get();
    other->setProcessChannelMode(QProcess::SeparateChannels);
    other->setReadChannel(QProcess::StandardOutput);
    other->start(OTHER_USER_INSTANCE, QStringList { QString::number(kOtherUser), key } + planted);
    QVERIFY2(waitFor([other] { return other->canReadLine() || other->state() == QProcess::NotRunning; }),
        "the other user's instance came up");
    QCOMPARE(other->readLine().trimmed(), QByteArray("ready"));
    for (const QString &folder : planted)
        QVERIFY(QFileInfo(folder + '/' + key + ".socket").ownerId() == kOtherUser);

    QProcess *const program
        = started_.emplace_back(start(PELLARO_PROGRAM, {}, QProcess::MergedChannels)).get();
    QVERIFY(program->waitForStarted());
    QVERIFY2(
        waitFor([program] { return !visibleWindows().isEmpty() || program->state() != QProcess::Running; }),
        "the program shows its window");
    QCOMPARE(program->state(), QProcess::Running);
    const QString ownSocket = home_->filePath(".cache/pellaro-runtime/") + key + ".socket";
    if (guarded)
        QVERIFY(waitFor([&ownSocket] { return QFileInfo::exists(ownSocket); }));
    QTest::qWait(1000);
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(windowPid(visibleWindows().value(0)), program->processId());
    QCOMPARE(QString::fromUtf8(other->readAll()), QString());

    QCOMPARE(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    const QString log = QString::fromUtf8(program->readAll());
    QCOMPARE(log.contains("runs without its single-instance guard"), !guarded);
    QVERIFY(!QFileInfo::exists(ownSocket));
    QCOMPARE(QString::fromUtf8(other->readAll()), QString());
}

void ProgramTest::restartStartsOneProcessWithoutTheLoginSwitch()
{
    auto &program = started_.emplace_back(start(RESTART_FIXTURE, { "-AutoStart", "extra" }));
    QVERIFY(program->waitForFinished(kStartTimeout));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 931 & 0xff);

    QVERIFY(waitFor([] { return !visibleWindows().isEmpty(); }));
    QTest::qWait(500);
    const QList<qint64> children = processesOf(RESTART_FIXTURE, home_->path());
    QCOMPARE(children.size(), 1);
    QCOMPARE(commandLineOf(children.first()), (QStringList { RESTART_FIXTURE, "extra" }));
    const QStringList windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windowPid(windows.first()), children.first());
    // The new process holds the single-instance lock: it was released for it.
    QVERIFY(QFileInfo::exists(socketPath()));
}

void ProgramTest::brokenRootDocumentEndsWithMinusOne()
{
    auto &program = started_.emplace_back(start(BROKEN_FIXTURE, { "-autostart" }));
    QVERIFY(program->waitForFinished(kStartTimeout));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 255);
    QTest::qWait(1000);
    QVERIFY(processesOf(BROKEN_FIXTURE, home_->path()).isEmpty());
    QVERIFY(visibleWindows().isEmpty());
}

void ProgramTest::trayIconShowsTheWindowAndItsMenuQuits()
{
    auto &host = started_.emplace_back(startTrayHost());
    QVERIFY(host->waitForStarted());
    QVERIFY(waitFor([] { return !trayHostWindows().isEmpty(); }));

    // Started at login: the tray icon is all there is to see.
    auto &program = started_.emplace_back(start(PELLARO_PROGRAM, { "-autostart" }));
    QVERIFY(program->waitForStarted());
    const qint64 pid = program->processId();
    QStringList icons;
    QVERIFY2(waitFor([&icons, pid] {
        icons = trayIconsOf(pid);
        return icons.size() == 1 && isViewable(icons.first());
    }),
        "the tray host embeds one icon of the program");
    QVERIFY(waitFor([this] { return QFileInfo::exists(socketPath()); }));
    QTest::qWait(500);
    QVERIFY(visibleWindowsBesides(icons).isEmpty());

    // A left click on the icon shows the main window.
    QVERIFY(clickMiddleOf(icons.first(), 1));
    // One window, the program's own: a window that is gone by the time its
    // owner is asked for does not count.
    QStringList windows;
    QVERIFY2(waitFor(
                 [&icons, &windows, pid] {
                     windows = visibleWindowsBesides(icons);
                     return windows.size() == 1 && windowPid(windows.first()) == pid;
                 },
                 kStartTimeout),
        qPrintable(QStringLiteral("visible: %1").arg(windows.join(' '))));
    QTest::qWait(300);
    QCOMPARE(visibleWindowsBesides(icons), windows);

    // A right click opens the menu; its quit item's Ctrl+Q ends the program
    // with 0 and starts no other.
    QVERIFY(clickMiddleOf(icons.first(), 3));
    QVERIFY2(waitFor([pid] { return !popupMenusOf(pid).isEmpty(); }, 5000), "the tray menu opened");
    QVERIFY(x11_input::keyClearingModifiers("ctrl+q"));
    QVERIFY(waitFor([&program] { return program->state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socketPath()));
    QTest::qWait(1000);
    QVERIFY(processesOf(PELLARO_PROGRAM, home_->path()).isEmpty());
    QVERIFY(trayIconsOf(pid).isEmpty());
}

// The start under a tray host, as the program's own log tells it: no script
// of the user interface failed (a failed one leaves its work half done, as a
// tray entry without a picture), and the tray had its icon before it showed.
void ProgramTest::startLogsNoScriptError()
{
    auto &host = started_.emplace_back(startTrayHost());
    QVERIFY(host->waitForStarted());
    QVERIFY(waitFor([] { return !trayHostWindows().isEmpty(); }));

    auto &program = started_.emplace_back(start(PELLARO_PROGRAM, {}, QProcess::MergedChannels));
    QVERIFY(program->waitForStarted());
    const qint64 pid = program->processId();
    QVERIFY2(waitFor([pid] { return trayIconsOf(pid).size() == 1; }), "the tray host embeds the icon");
    QVERIFY(waitFor([] { return !visibleWindows().isEmpty(); }));
    QVERIFY(waitFor([this] { return QFileInfo::exists(socketPath()); }));
    QTest::qWait(500);

    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    QVERIFY(program->waitForFinished(10000));
    const QString log = QString::fromUtf8(program->readAll());
    for (const char *sign :
        { "TypeError", "ReferenceError", "QQuickPlatformIcon", "No Icon set", "tray icon" }) {
        QVERIFY2(!log.contains(QLatin1String(sign)), qPrintable(QStringLiteral("%1 in:\n%2").arg(sign, log)));
    }
}

void ProgramTest::quitSignalRunsTheShutdown_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM (logout)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
}

// The signal ends the event loop like the quit item: the shutdown runs (the
// settings are written, the single-instance socket is gone) and the program
// ends normally with 0 instead of being killed by the signal.
void ProgramTest::quitSignalRunsTheShutdown()
{
    QFETCH(int, signal);
    auto &program = started_.emplace_back(start(PELLARO_PROGRAM, {}));
    QVERIFY(program->waitForStarted());
    QVERIFY(waitFor([] { return !visibleWindows().isEmpty(); }));
    QVERIFY(waitFor([this] { return QFileInfo::exists(socketPath()); }));

    QCOMPARE(::kill(static_cast<pid_t>(program->processId()), signal), 0);
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socketPath()));
    const QSettings settings(
        home_->filePath(".local/share/Norvik/Pellaro/pellaro.ini"), QSettings::IniFormat);
    QCOMPARE(settings.allKeys().size(), 19);
    QCOMPARE(settings.value("voiceMode").toString(), QStringLiteral("typing"));
}

// How the program is ended after its dialogs were used.
enum class Quit { Signal, TrayItem, WindowClose, Restart };
Q_DECLARE_METATYPE(Quit)

void ProgramTest::quitAfterTheDialogsLogsNoScriptError_data()
{
    QTest::addColumn<Quit>("quit");
    QTest::addColumn<int>("signal");
    // The windows and the engine's singletons are torn down in an order that
    // hangs on Qt's hash seed; these seeds are fixed so that each row always
    // meets the same one.  Seeds 0 and 1 put the palette before the theme.
    QTest::addColumn<QByteArray>("hashSeed");
    for (const char *seed : { "0", "1" }) {
        QTest::addRow("SIGTERM, seed %s", seed) << Quit::Signal << int(SIGTERM) << QByteArray(seed);
        QTest::addRow("SIGINT, seed %s", seed) << Quit::Signal << int(SIGINT) << QByteArray(seed);
        QTest::addRow("tray quit, seed %s", seed) << Quit::TrayItem << 0 << QByteArray(seed);
        QTest::addRow("window close, seed %s", seed) << Quit::WindowClose << 0 << QByteArray(seed);
        QTest::addRow("restart, seed %s", seed) << Quit::Restart << 0 << QByteArray(seed);
    }
    QTest::newRow("SIGHUP, seed 0") << Quit::Signal << int(SIGHUP) << QByteArray("0");
    QTest::newRow("SIGTERM, seed 255") << Quit::Signal << int(SIGTERM) << QByteArray("255");
}

// The prize dialog used (its lottery button pointed at and clicked, so that
// the button stays hovered in the hidden dialog), the login and registration
// dialogs opened with clicks and closed, then the program ended: the windows
// go before the theme, and nothing of the user interface fails on the way
// out, whichever way the program ends and whichever order the engine takes.
void ProgramTest::quitAfterTheDialogsLogsNoScriptError()
{
    QFETCH(Quit, quit);
    QFETCH(int, signal);
    QFETCH(QByteArray, hashSeed);
    environment_.insert("QT_FILE_SELECTORS", "dialogs");
    environment_.insert("QT_HASH_SEED", QString::fromLatin1(hashSeed));

    if (quit == Quit::TrayItem) {
        auto &host = started_.emplace_back(startTrayHost());
        QVERIFY(host->waitForStarted());
        QVERIFY(waitFor([] { return !trayHostWindows().isEmpty(); }));
    }
    const QStringList arguments
        = quit == Quit::Restart ? QStringList { "-restart-after-register" } : QStringList {};
    auto &program = started_.emplace_back(start(DIALOGS_FIXTURE, arguments, QProcess::MergedChannels));
    QVERIFY(program->waitForStarted());
    const qint64 pid = program->processId();
    DialogsFixture fixture(*program);

    QVERIFY2(fixture.waitForLine("fixture: window PrizeDialog"), qPrintable(fixture.output()));
    QVERIFY(fixture.point("PrizeDialog", "lotteryButton"));
    QVERIFY2(
        fixture.waitForLine("fixture: hovered PrizeDialog lotteryButton true"), qPrintable(fixture.output()));
    QVERIFY(fixture.click("PrizeDialog", "lotteryButton"));
    QVERIFY(fixture.waitForLine("fixture: hidden PrizeDialog"));

    QVERIFY(fixture.click("main", "avatar"));
    QVERIFY2(fixture.waitForLine("fixture: window LoginDialog"), qPrintable(fixture.output()));
    QVERIFY(fixture.point("LoginDialog", "captchaButton"));
    QVERIFY(fixture.waitForLine("fixture: hovered LoginDialog captchaButton true"));
    QVERIFY(fixture.click("LoginDialog", "registerLink"));
    QVERIFY(fixture.waitForLine("fixture: hidden LoginDialog"));
    QVERIFY2(fixture.waitForLine("fixture: window RegisterDialog"), qPrintable(fixture.output()));
    QVERIFY(fixture.point("RegisterDialog", "registerButton"));
    QVERIFY(fixture.waitForLine("fixture: hovered RegisterDialog registerButton true"));
    QVERIFY(fixture.click("RegisterDialog", "closeButton"));
    QVERIFY(fixture.waitForLine("fixture: hidden RegisterDialog"));

    int expectedCode = 0;
    switch (quit) {
    case Quit::Signal:
        QCOMPARE(::kill(static_cast<pid_t>(pid), signal), 0);
        break;
    case Quit::TrayItem: {
        QStringList icons;
        QVERIFY2(waitFor([&icons, pid] {
            icons = trayIconsOf(pid);
            return icons.size() == 1 && isViewable(icons.first());
        }),
            "the tray host embeds one icon of the program");
        QVERIFY(clickMiddleOf(icons.first(), 3));
        QVERIFY2(waitFor([pid] { return !popupMenusOf(pid).isEmpty(); }, 5000), "the tray menu opened");
        QVERIFY(x11_input::keyClearingModifiers("ctrl+q"));
        break;
    }
    case Quit::WindowClose: {
        const QString main = fixture.windowOf("main");
        QVERIFY(!main.isEmpty());
        QVERIFY2(activate(main), "the window manager made the window active");
        QVERIFY(x11_input::keyClearingModifiers("alt+F4"));
        break;
    }
    case Quit::Restart:
        // The closed registration brought the other language.
        expectedCode = 931 & 0xff;
        break;
    }
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), expectedCode);
    const QString log = fixture.output();
    for (const char *sign : { "TypeError", "ReferenceError" })
        QVERIFY2(!log.contains(QLatin1String(sign)), qPrintable(QStringLiteral("%1 in:\n%2").arg(sign, log)));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
