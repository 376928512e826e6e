// The main screen's version handling, the software page and the update dialog
// on the real hub and service library against the local backend, the way the
// program runs them: the quiet version check 7 s after the first registration
// information by the wall clock, also while Qt Quick's animation clock runs
// ahead of it; the page's check answered through the main screen into the
// update dialog; the package served by the fake downloaded and verified, left
// with mode 0644, and only its folder revealed.
#include "audio/recorder.h"
#include "fake_app_info.h"
#include "fake_backend.h"
#include "fake_settings_helper.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "real_hub_rig.h"
#include "reply_sealer.h"
#include "ui/tobrin_module.h"

#include <pellaro/biz.h>

#include <sys/stat.h>

#include <QAnimationDriver>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <memory>
#include <string>

namespace {

using pellaro::test::sealed;

constexpr int kQuietCheckDelayMs = 7000;
// One frame of the animation clock, and more of them than the delay needs.
constexpr qint64 kFrameMs = 16;
constexpr qint64 kPastTheDelayMs = kQuietCheckDelayMs + 1000;

void pointLibraryAt(const pellaro::test::FakeBackend &backend, const QTemporaryDir &data)
{
    RealHubRig::pointAt({ .baseUrl = backend.baseUrl(), .sign = "test-sign", .netTimeoutMs = 5000 });
    const QByteArray dataPath = data.path().toUtf8();
    BizSetConfig("appDataPath", dataPath.constData(), 0);
}

std::size_t countRequests(const pellaro::test::FakeBackend &backend, const std::string &path)
{
    std::size_t n = 0;
    for (const auto &request : backend.requests())
        n += request.path == path ? 1 : 0;
    return n;
}

// Qt Quick's animation clock, moved by the test alone: animations, and QML
// Timers while an animation runs, see only the time it is advanced by.
class AnimationClock final : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now_; }

    // Advances in frames, letting the event loop run after each.
    void advanceBy(qint64 ms, const std::function<bool()> &until = {})
    {
        for (qint64 passed = 0; passed < ms; passed += kFrameMs) {
            now_ += kFrameMs;
            advance();
            QCoreApplication::processEvents();
            if (until && until())
                return;
        }
    }

private:
    qint64 now_ = 0;
};

} // namespace

// The wall clock the main screen reads, moved by the test.
class WallClock : public QObject {
    Q_OBJECT
    Q_PROPERTY(double now MEMBER now NOTIFY nowChanged)
public:
    double now = 1765500000000.0;
signals:
    void nowChanged();
};

class TestSoftUpdate : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    // First: it needs the first registration information of the run.
    void quietCheckWaitsForTheWallClock();
    void checkFromThePageDownloadsAndReveals();
    void recordingOnTheRealHub();

private:
    QObject *updateDialog() const;

    QList<QUrl> opened;
    FakeAppInfo appInfo { QStringLiteral("zh_CN") };
    FakeSettingsHelper settings;
    WallClock wallClock;
    std::unique_ptr<RealHubRig> rig;
    BizDelegate *hub = nullptr;
    // One engine for all cases: the singletons are instances of one engine.
    std::unique_ptr<QQmlEngine> engine;
    // The main window's content, as the program makes it.
    std::unique_ptr<QObject> window;
    QObject *screen = nullptr;
};

void TestSoftUpdate::initTestCase()
{
    rig = std::make_unique<RealHubRig>();
    hub = rig->start().hub.get();

    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    appInfo.error_info_code = { { QStringLiteral("code-1"), QStringLiteral("未知错误") } };
    TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(&appInfo, &settings, hub));
    engine = std::make_unique<QQmlEngine>();
    TobrinModule::prepareEngine(*engine);
    engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    engine->rootContext()->setContextProperty(QStringLiteral("testWallClock"), &wallClock);

    QQmlComponent component(engine.get());
    component.setData(R"(
        import QtQuick 2.15
        import QtQuick.Window 2.15
        import Tobrin 1.0
        Window {
            width: 1000; height: 700; visible: true
            property alias screen: main
            property bool stayTop: false
            MainScreen {
                id: main
                anchors.fill: parent
                wallClock: function () { return testWallClock.now }
            }
        }
    )",
        QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/main_test.qml")));
    window.reset(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    screen = window->property("screen").value<QObject *>();
    QVERIFY(screen);
    QCOMPARE(screen->property("quietCheckDelay").toInt(), kQuietCheckDelayMs);
}

void TestSoftUpdate::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    window.reset();
    engine.reset();
    rig->stop();
    rig.reset();
}

QObject *TestSoftUpdate::updateDialog() const
{
    QVariant dialog;
    QMetaObject::invokeMethod(
        screen, "dialog", Q_RETURN_ARG(QVariant, dialog), Q_ARG(QVariant, "UpdateDialog"));
    return qvariant_cast<QObject *>(dialog);
}

// The device information reply of the mouse's serial is the run's first
// registration information; its notices make the notice line scroll, so Qt
// Quick's animation clock drives the QML timers.  That clock is advanced past
// the delay while the wall clock stands: no check.  Once the wall clock has
// moved on by the delay, the check goes out, and its answer of a newer
// version opens the update dialog.
void TestSoftUpdate::quietCheckWaitsForTheWallClock()
{
    pellaro::test::FakeBackend backend;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    pointLibraryAt(backend, data);
    AnimationClock clock;
    clock.install();

    const std::string registerInfo = R"({"userToken":"tok-42","notifications":[)"
                                     R"({"msg":"hello","link":"","action":0,"duration":60,"startMode":0}]})";
    backend.script({ 200, R"({"errorcode":0,"registerInfo":)" + sealed(registerInfo) + "}" });
    const std::string record = R"({"status":1,"versionName":"1.8.0","modify":"notes","dowloadUrl":")"
        + backend.baseUrl() + R"(/pkg/quiet.dmg","appMd5":"00"})";
    backend.script({ 200, R"({"errorcode":0,"msg":"ok","version":)" + sealed(record) + "}" });

    const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
    BizHidCmdData(serial, 64);
    QTRY_VERIFY_WITH_TIMEOUT(screen->property("quietCheckDue").toDouble() > 0, 10000);
    QCOMPARE(screen->property("quietCheckDue").toDouble(), wallClock.now + kQuietCheckDelayMs);
    QCOMPARE(countRequests(backend, "/api/get_deviceInfo"), std::size_t(1));

    // The notice line starts after a short wait of its own.
    QObject *marquee = screen->property("marquee").value<QObject *>();
    QVERIFY(marquee);
    QTRY_VERIFY_WITH_TIMEOUT(marquee->property("running").toBool(), 5000);

    clock.advanceBy(kPastTheDelayMs);
    QVERIFY2(!screen->property("quietCheckDone").toBool(), "checked before the wall clock reached the delay");
    QCOMPARE(countRequests(backend, "/api/check_version"), std::size_t(0));

    wallClock.now += kQuietCheckDelayMs;
    clock.advanceBy(kPastTheDelayMs, [this] { return screen->property("quietCheckDone").toBool(); });
    QVERIFY(screen->property("quietCheckDone").toBool());
    QVERIFY(backend.waitForRequests(2, std::chrono::seconds(5)));
    QCOMPARE(countRequests(backend, "/api/check_version"), std::size_t(1));

    QObject *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = updateDialog()) && dialog->property("visible").toBool(), 10000);
    QCOMPARE(dialog->property("status").toInt(), 1);
    QCOMPARE(dialog->property("version_str").toString(), QStringLiteral("1.8.0"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
}

// The page's check button: the request through the real hub and library, the
// answer into the notification map, the main screen's reading of it into the
// update dialog, whose update button downloads and verifies the package.
void TestSoftUpdate::checkFromThePageDownloadsAndReveals()
{
    pellaro::test::FakeBackend backend;
    QTemporaryDir data(QDir::tempPath() + QStringLiteral("/pellaro data-XXXXXX"));
    QVERIFY(data.isValid());
    pointLibraryAt(backend, data);

    std::string package(300000, '\0');
    for (std::size_t i = 0; i < package.size(); ++i)
        package[i] = pellaro::test::FakeBackend::patternByte(i);
    const QByteArray md5
        = QCryptographicHash::hash(QByteArray::fromStdString(package), QCryptographicHash::Md5).toHex();
    pellaro::test::FakeBackend::Download download;
    download.body = package;
    download.block = 16 * 1024;
    backend.serveDownload("/pkg/update.dmg", download);
    const QString packageUrl = QString::fromStdString(backend.baseUrl()) + QStringLiteral("/pkg/update.dmg");
    const std::string record = R"({"status":1,"versionName":"1.8.0","modify":"notes","dowloadUrl":")"
        + packageUrl.toStdString() + R"(","appMd5":")" + md5.toStdString() + "\"}";
    backend.script({ 200, R"({"errorcode":0,"msg":"ok","version":)" + sealed(record) + "}" });

    QVERIFY(QMetaObject::invokeMethod(screen, "navigateTo", Q_ARG(QVariant, "/soft")));
    QObject *pages = screen->property("pages").value<QObject *>();
    QVERIFY(pages);
    QVariant pageValue;
    QVERIFY(QMetaObject::invokeMethod(
        pages, "pageAt", Q_RETURN_ARG(QVariant, pageValue), Q_ARG(QVariant, "/soft")));
    auto *page = qvariant_cast<QObject *>(pageValue);
    QVERIFY(page);
    auto *check = page->findChild<QObject *>(QStringLiteral("checkUpdateButton"));
    QVERIFY(check);
    QVERIFY(QMetaObject::invokeMethod(check, "clicked"));

    QObject *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = updateDialog()) && dialog->property("visible").toBool()
            && dialog->property("url").toString() == packageUrl,
        10000);
    QCOMPARE(dialog->property("status").toInt(), 1);
    QCOMPARE(dialog->property("version_str").toString(), QStringLiteral("1.8.0"));
    QCOMPARE(dialog->property("md5").toString(), QString::fromLatin1(md5));
    const auto checks = backend.requests();
    QCOMPARE(QString::fromStdString(checks.back().path), QStringLiteral("/api/check_version"));
    QVERIFY(checks.back().body.find(R"("version":"1.7.4")") != std::string::npos);

    auto *update = dialog->findChild<QObject *>(QStringLiteral("updateButton"));
    QVERIFY(update);
    QVERIFY(update->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(update, "clicked"));
    QVERIFY(!update->property("enabled").toBool());

    const QString target = data.filePath(QStringLiteral("update.dmg"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->property("packagePath").toString(), target, 10000);
    QCOMPARE(dialog->property("downloadValue").toDouble(), 100.0);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
    QCOMPARE(opened.at(0), QUrl::fromLocalFile(data.path()));
    QTest::qWait(700);
    QCOMPARE(opened.size(), 1); // the package itself is never opened

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(package));
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));

    const auto requests = backend.requests();
    QCOMPARE(QString::fromStdString(requests.back().path), QStringLiteral("/pkg/update.dmg"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
}

// The page over the real hub's types: the recorder's state (an enum of the
// multimedia module) reaches the label, the AI key's recording request goes
// to the hub's recorder and back, and the recorder's unavailable status after
// a start turns the button off with a message.
void TestSoftUpdate::recordingOnTheRealHub()
{
    QQmlComponent component(engine.get());
    component.setData("import QtQuick 2.15\nimport Tobrin 1.0\nPage_soft { width: 660; height: 460 }",
        QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/page.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QObject *stateLabel = page->findChild<QObject *>(QStringLiteral("stateLabel"));
    QObject *micSwitch = page->findChild<QObject *>(QStringLiteral("micSwitch"));
    QVERIFY(stateLabel && micSwitch);

    hub->set_curr_dev_mode(3);
    QVERIFY(micSwitch->property("enabled").toBool());
    hub->set_curr_dev_mode(2);
    QVERIFY(!micSwitch->property("enabled").toBool());

    hub->set_record_states(pellaro::audio::kStatusRecording);
    QCOMPARE(stateLabel->property("text").toString(), QStringLiteral("录制中"));
    hub->set_record_states(pellaro::audio::kStatusFinalizing);
    QCOMPARE(stateLabel->property("text").toString(), QStringLiteral("完成"));
    hub->set_record_states(pellaro::audio::kStatusUnavailable);
    QCOMPARE(stateLabel->property("text").toString(), QString());

    hub->set_mic_recording(3);
    QVERIFY(page->property("recording").toBool());
    hub->set_mic_recording(-4);
    QVERIFY(!page->property("recording").toBool());

    hub->set_mic_recording(5);
    QVERIFY(page->property("recording").toBool());
    QVERIFY(hub->wavRecording());
    hub->set_record_states(pellaro::audio::kStatusStarting);
    hub->set_record_states(pellaro::audio::kStatusUnavailable);
    QVERIFY(!page->property("recording").toBool());
    QVERIFY(!hub->wavRecording());
    QCOMPARE(page->property("message").toString(), QStringLiteral("无法开始录制！"));
}

QTEST_MAIN(TestSoftUpdate)
#include "tst_soft_update.moc"
