// The software page's update check and the update dialog on the real hub and
// service library against the local backend: the check from the page, the
// dialog filled from the answer, the package served by the fake downloaded
// and verified, the file left with mode 0644, and only its folder revealed.
#include "fake_backend.h"
#include "fake_hub_platform.h"
#include "fake_transport.h"
#include "hub/biz_delegate.h"
#include "hub/biz_service_link.h"
#include "hub/network_cb.h"
#include "hub_log.h"
#include "reply_sealer.h"
#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <pellaro/biz.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <memory>
#include <string>

namespace {

const std::string kReplyKey = "K7Q2M9X4B1N8C3V6Z0L5J2H7G4F1D8S3";

std::string sealed(const std::string &plain)
{
    return "\"" + pellaro::test::sealField(plain, kReplyKey) + "\"";
}

} // namespace

// The application information and settings the page reads, reduced to what
// this path needs.
class TestAppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString locale MEMBER locale NOTIFY localeChanged)
    Q_PROPERTY(QStringList locales MEMBER locales CONSTANT)
    Q_PROPERTY(bool debugMode MEMBER debugMode CONSTANT)
public:
    QString version = QStringLiteral("1.7.4");
    QString locale = QStringLiteral("zh_CN");
    QStringList locales { QStringLiteral("zh_CN"), QStringLiteral("en_US") };
    bool debugMode = false;
signals:
    void localeChanged();
};

class TestSettings : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void saveLocale(const QString &value) { locale = value; }
    Q_INVOKABLE QString savedLocale() const { return locale; }
    QString locale = QStringLiteral("zh_CN");
};

class TestSoftUpdate : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkDownloadAndReveal();
    void recordingOnTheRealHub();

private:
    QList<QUrl> opened;
    TestAppInfo appInfo;
    TestSettings settings;
    std::unique_ptr<BizDelegate> hub;
    // One engine for all cases: the singletons are instances of one engine.
    std::unique_ptr<QQmlEngine> engine;
};

void TestSoftUpdate::initTestCase()
{
    BizInit(0);
    auto log = std::make_shared<HubLog>();
    HubDependencies deps;
    deps.service = std::make_unique<BizServiceLink>();
    deps.hid = std::make_unique<FakeTransport>(QStringLiteral("hid"), log);
    deps.ble = std::make_unique<FakeTransport>(QStringLiteral("ble"), log);
    deps.platform = std::make_unique<FakeHubPlatform>(log);
    deps.schedule = [](std::chrono::milliseconds, std::function<void()>) {};
    deps.sleep = [](std::chrono::milliseconds) {};
    deps.now = [] { return qint64(0); };
    deps.exitProcess = [](int) {};
    hub = std::make_unique<BizDelegate>(std::move(deps));

    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    Kit::install();
    using Slot = TobrinPlugin::Slot;
    const char *uri = TobrinPlugin::uri;
    TobrinPlugin::provide(
        Slot::AppInfo, [this, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "AppInfo", &appInfo); });
    TobrinPlugin::provide(Slot::SettingsHelper,
        [this, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "SettingsHelper", &settings); });
    TobrinPlugin::provide(Slot::NetworkCB, [uri] { qmlRegisterType<NetworkCB>(uri, 1, 0, "NetworkCB"); });
    TobrinPlugin::provide(Slot::BizDelegate,
        [this, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "BizDelegate", hub.get()); });
    TobrinPlugin::registerTypes();
    engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral(":/qt/qml"));
    engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
}

void TestSoftUpdate::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    engine.reset();
    hub->freeBiz();
    BizFree();
    hub.reset();
}

void TestSoftUpdate::checkDownloadAndReveal()
{
    pellaro::test::FakeBackend backend;
    QTemporaryDir data(QDir::tempPath() + QStringLiteral("/pellaro data-XXXXXX"));
    QVERIFY(data.isValid());
    BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
    BizSetConfig("backendSign", "test-sign", 0);
    BizSetConfig("replyKey", kReplyKey.c_str(), 0);
    BizSetConfig("machineId", "007", 0);
    BizSetConfig("netTimeoutMs", "", 5000);
    const QByteArray dataPath = data.path().toUtf8();
    BizSetConfig("appDataPath", dataPath.constData(), 0);

    // The mouse's serial makes the library ask for the device information,
    // whose reply authorises it.
    backend.script({ 200,
        R"({"errorcode":0,"registerInfo":")"
            + pellaro::test::sealField(R"({"userToken":"tok-42"})", kReplyKey) + "\"}" });
    const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
    BizHidCmdData(serial, 64);
    QVERIFY(backend.waitForRequests(1, std::chrono::seconds(5)));
    QTest::qWait(300);

    std::string package(300000, '\0');
    for (std::size_t i = 0; i < package.size(); ++i)
        package[i] = pellaro::test::FakeBackend::patternByte(i);
    const QByteArray md5
        = QCryptographicHash::hash(QByteArray::fromStdString(package), QCryptographicHash::Md5).toHex();
    pellaro::test::FakeBackend::Download download;
    download.body = package;
    download.block = 16 * 1024;
    backend.serveDownload("/pkg/update.dmg", download);
    const std::string record = R"({"status":1,"versionName":"1.8.0","modify":"notes","dowloadUrl":")"
        + backend.baseUrl() + R"(/pkg/update.dmg","appMd5":")" + md5.toStdString() + "\"}";
    backend.script({ 200, R"({"errorcode":0,"msg":"ok","version":)" + sealed(record) + "}" });

    QQmlComponent component(engine.get());
    component.setData(R"(
        import QtQuick 2.15
        import QtQuick.Window 2.15
        import Tobrin 1.0
        Window {
            id: main
            width: 820; height: 520
            property alias page: page
            property alias dialog: dialog
            Page_soft { id: page; anchors.fill: parent }
            UpdateDialog { id: dialog; transientParent: main }
            // What the main screen does with a version answer.
            Connections {
                target: BizDelegate
                function onNotificationChanged() {
                    var n = BizDelegate.notification
                    if (n.event !== BizEV.CB_EV_CHECK_VERSION_POST)
                        return
                    var r = JSON.parse(n.data)
                    dialog.showVersionRecord(r.version, AppInfo.version)
                    dialog.open()
                    dialog.startDownload()
                }
            }
        }
    )",
        QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/test.qml")));
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    QObject *page = window->property("page").value<QObject *>();
    QObject *dialog = window->property("dialog").value<QObject *>();
    QVERIFY(page && dialog);

    QVERIFY(QMetaObject::invokeMethod(page, "checkUpdate"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->property("status").toInt(), 1, 10000);
    QCOMPARE(dialog->property("version_str").toString(), QStringLiteral("1.8.0"));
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
    QVERIFY(requests.size() >= 3);
    QCOMPARE(QString::fromStdString(requests.back().path), QStringLiteral("/pkg/update.dmg"));
}

// The page over the real hub's types: the recorder's state (an enum of the
// multimedia module) reaches the label, and the AI key's recording request
// goes to the hub's recorder and back.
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

    hub->set_record_states(QMediaRecorder::RecordingStatus);
    QCOMPARE(stateLabel->property("text").toString(), QStringLiteral("录制中"));
    hub->set_record_states(QMediaRecorder::FinalizingStatus);
    QCOMPARE(stateLabel->property("text").toString(), QStringLiteral("完成"));
    hub->set_record_states(QMediaRecorder::UnavailableStatus);
    QCOMPARE(stateLabel->property("text").toString(), QString());

    hub->set_mic_recording(3);
    QVERIFY(page->property("recording").toBool());
    hub->set_mic_recording(-4);
    QVERIFY(!page->property("recording").toBool());
}

QTEST_MAIN(TestSoftUpdate)
#include "tst_soft_update.moc"
