// The hub on its real desktop side, with the user's settings in a real
// settings file: what the AI key and the voice search open is caught by URL
// handlers of the test, so nothing reaches a browser or the network.
#include "core/settings_helper.h"
#include "fake_key_injector.h"
#include "fake_permission_probe.h"
#include "hub/desktop_hub_platform.h"
#include "hub_rig.h"
#include "platform/mac_key_codes.h"
#include "platform/x11/desktop_backends.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the hub's actions through DesktopHubPlatform, which reads a SettingsHelper backed by files
// under a temporary home, and checks what reaches the desktop. initTestCase must run first: it
// points HOME and the XDG variables at the temporary directory and sets the organisation and
// application names before the helper is built and initialised, hands the helper noPush, which
// does nothing, as its push function, and routes https, http and file URLs to UrlCatcher, whose
// list init empties before each row. Each case saves its settings and then builds a fresh rig with
// makeRig; cases that swap in a fake permission probe or key injector through DesktopBackends put
// nullptr back at their end.
void noPush(const char *, const char *, int) { }

// Returns a pointer into a function-local static, so the text outlives the call; initTestCase puts
// it in a one-element argv for SettingsHelper::init.
char *programName()
{
    static QByteArray name("/opt/bin/Pellaro");
    return name.data();
}

} // namespace

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public slots:
    // Records the URL in fully encoded form, so the expected strings in the data rows are written
    // percent-encoded, for example a space as %20.
    void open(const QUrl &url) { urls << url.toString(QUrl::FullyEncoded); }
};

class TestDesktopHubPlatform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void voiceSearch_data();
    void voiceSearch();
    void aiKeyWebPage_data();
    void aiKeyWebPage();
    void aiKeyStartsTheApplicationWithoutAShell();
    void ocrHotkeyFromSettings();
    void permissionsByNumber();
    void copyClipboardToWindowByType();

private:
    // A new rig per case, so the platform is built after the case has saved the settings it needs.
    std::unique_ptr<HubRig> makeRig()
    {
        return std::make_unique<HubRig>(std::make_unique<DesktopHubPlatform>(*settings_));
    }

    // Holds the fake home for the whole run; QTemporaryDir deletes it when the test object goes
    // away.
    QTemporaryDir home_;
    std::unique_ptr<SettingsHelper> settings_;
    UrlCatcher catcher_;
};

void TestDesktopHubPlatform::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    QCoreApplication::setOrganizationName("Norvik");
    QCoreApplication::setApplicationName("Pellaro");
    SettingsHelper::setPushFunction(&noPush);
    settings_ = std::make_unique<SettingsHelper>();
    char *argv[] = { programName() };
    settings_->init(argv);
    // For these schemes QDesktopServices calls the slot named open on catcher_ instead of the
    // system handler.
    for (const char *scheme : { "https", "http", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher_, "open");
}

void TestDesktopHubPlatform::init()
{
    // Each data row starts from an empty list, so a row sees only what it opened itself.
    catcher_.urls.clear();
}

void TestDesktopHubPlatform::cleanupTestCase()
{
    // The handlers are removed while catcher_ still exists.
    for (const char *scheme : { "https", "http", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    SettingsHelper::setPushFunction(nullptr);
}

void TestDesktopHubPlatform::voiceSearch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("opened");
    // The text mixes characters that carry meaning in a query (&, =, #, space) with non-ASCII
    // ones; encoded is their UTF-8 percent form, which each engine's query must carry unchanged.
    const QString text = QStringLiteral("a&b=c #1 天气");
    const QString encoded = QStringLiteral("a%26b%3Dc%20%231%20%E5%A4%A9%E6%B0%94");
    QTest::newRow("engine 0") << "0" << text << QStringList { "https://www.baidu.com/s?wd=" + encoded };
    QTest::newRow("engine 1") << "1" << text << QStringList { "https://www.bing.com/search?q=" + encoded };
    QTest::newRow("engine 2") << "2" << text << QStringList { "https://www.google.com/search?q=" + encoded };
    // Index 3 names no engine, and an empty text opens nothing even with a valid engine.
    QTest::newRow("engine 3: nothing") << "3" << text << QStringList {};
    QTest::newRow("empty text: nothing") << "1"
                                         << "" << QStringList {};
}

void TestDesktopHubPlatform::voiceSearch()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QFETCH(QStringList, opened);
    // Saved before makeRig, so the new platform reads this row's engine.
    settings_->saveVoiceSearchIndex(engine);
    auto rig = makeRig();
    rig->hub->voiceSearch(text);
    QCOMPARE(catcher_.urls, opened);
}

void TestDesktopHubPlatform::aiKeyWebPage_data()
{
    QTest::addColumn<int>("urlIndex");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("web page") << 1 << "https://ai.example/chat?a=1"
                              << QStringList { "https://ai.example/chat?a=1" } << false;
    // A space typed into the setting comes out as %20: the URL is parsed leniently rather than
    // rejected.
    QTest::newRow("typed leniently") << 1 << "http://ai.example/a b"
                                     << QStringList { "http://ai.example/a%20b" } << false;
    QTest::newRow("local file is not a web page") << 1 << "file:///etc/passwd" << QStringList {} << false;
    QTest::newRow("empty") << 1 << "" << QStringList {} << false;
    // With URL index 0 the key shows the main window instead, whatever the URL.
    QTest::newRow("no page chosen: main window") << 0 << "https://ai.example" << QStringList {} << true;
}

void TestDesktopHubPlatform::aiKeyWebPage()
{
    QFETCH(int, urlIndex);
    QFETCH(QString, url);
    QFETCH(QStringList, opened);
    QFETCH(bool, toggles);
    // Type index 0 selects the web-page branch; the saved object gives the page for index
    // urlIndex.
    settings_->saveAikeyTypeIndex(0);
    settings_->saveAikeyOneUrlIndex(urlIndex);
    settings_->saveAikeyOneUrlObj(QVariantMap { { "name", "AI" }, { "url", url } });
    auto rig = makeRig();
    rig->hub->aikeyDownEvent();
    QCOMPARE(catcher_.urls, opened);
    QCOMPARE(rig->hub->main_activate_window(), toggles);
}

void TestDesktopHubPlatform::aiKeyStartsTheApplicationWithoutAShell()
{
    // A program whose name is shell code: started as a program, the name is
    // only a name.
    QTemporaryDir dir;
    const QString marker = dir.filePath("started");
    // The name contains a semicolon and a second command; run through a shell it would create a
    // file called injected.
    const QString program = dir.filePath("tool; touch injected");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script only touches marker, whose path is single-quoted so its characters stay literal.
    script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    settings_->saveAikeyTypeIndex(1);
    settings_->saveAikeyOneAppIndex(1);
    settings_->saveAikeyOneAppObj(QVariantMap { { "name", "Tool" }, { "url", program } });
    auto rig = makeRig();
    rig->hub->aikeyDownEvent();
    // The program starts asynchronously, so QTRY_VERIFY polls until the marker shows up or the
    // wait times out.
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(!QFile::exists(dir.filePath("injected")));
    // The injected file is looked for both in the temporary directory and in the working
    // directory, where a shell would have made it.
    QVERIFY(!QFile::exists(QDir::current().filePath("injected")));
    QVERIFY(catcher_.urls.isEmpty());
    QVERIFY(!rig->hub->main_activate_window());

    // A path that is not there starts nothing and says so.
    settings_->saveAikeyOneAppObj(QVariantMap { { "url", dir.filePath("missing") } });
    // The warning must appear or the case fails; the missing program opens no URL either.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not start"));
    rig->hub->aikeyDownEvent();
    QVERIFY(catcher_.urls.isEmpty());
}

void TestDesktopHubPlatform::ocrHotkeyFromSettings()
{
    DesktopHubPlatform platform(*settings_);
    // The platform reads the setting on each call, so the same object sees the later save.
    QCOMPARE(platform.ocrHotkey(), (QStringList { "Ctrl", "Shift", "X" }));
    settings_->saveOcrHotkey(QVariantList { "Alt", "O" });
    QCOMPARE(platform.ocrHotkey(), (QStringList { "Alt", "O" }));
    // Puts the default back so later cases see Ctrl+Shift+X again.
    settings_->saveOcrHotkey(QVariantList { "Ctrl", "Shift", "X" });
}

void TestDesktopHubPlatform::permissionsByNumber()
{
    auto probe = std::make_unique<FakePermissionProbe>();
    FakePermissionProbe *fake = probe.get();
    // Only bluetooth is granted; the results below show which number reaches which check.
    fake->bluetooth = true;
    pellaro::platform::DesktopBackends::setPermissionProbe(std::move(probe));
    auto rig = makeRig();
    QVERIFY(!rig->hub->checkPremission(1));
    QVERIFY(rig->hub->checkPremission(2));
    QVERIFY(!rig->hub->checkPremission(3));
    QVERIFY(rig->hub->checkPremission(4));
    rig->hub->requestPremission(3);
    rig->hub->requestPremission(4);
    // Trace: 1 calls checkAccessibility (false), 2 checkBluetooth (true), 3 checkRecordScreen
    // (false); 4 answers true without asking the probe, and of the two requests only 3 reaches it,
    // as requestRecordScreen.
    QCOMPARE(fake->calls,
        (QStringList { "checkAccessibility", "checkBluetooth", "checkRecordScreen", "requestRecordScreen" }));
    pellaro::platform::DesktopBackends::setPermissionProbe(nullptr);
}

// Dictated text into the focused application: type 1 replaces the clipboard,
// type 2 sends one paste keystroke, other types do nothing.
void TestDesktopHubPlatform::copyClipboardToWindowByType()
{
    using Event = FakeKeyInjector::Event;
    namespace mac_key = pellaro::platform::mac_key;
    // DesktopBackends takes ownership of the fake; keys keeps a raw pointer to read its events
    // while the backend holds it.
    auto injector = std::make_unique<FakeKeyInjector>(true);
    FakeKeyInjector *keys = injector.get();
    pellaro::platform::DesktopBackends::setKeyInjector(std::move(injector));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    auto rig = makeRig();

    // Type 1 sets the clipboard and injects no key.
    rig->hub->copyClipboardToWindow(QStringLiteral("dictated 文字"), 1);
    QCOMPARE(clipboard->text(), QStringLiteral("dictated 文字"));
    QVERIFY(keys->events.empty());

    rig->hub->copyClipboardToWindow(QStringLiteral("ignored"), 2);
    QCOMPARE(clipboard->text(), QStringLiteral("dictated 文字"));
    // Type 2 leaves the clipboard alone and sends V with the command flag, key down then key up.
    const std::vector<Event> paste { { mac_key::V, mac_key::FlagCommand, true },
        { mac_key::V, mac_key::FlagCommand, false } };
    QCOMPARE(keys->events, paste);

    for (int type : { 0, 3, -1 })
        rig->hub->copyClipboardToWindow(QStringLiteral("other"), type);
    // Types 0, 3 and -1 change neither the clipboard nor the key events.
    QCOMPARE(clipboard->text(), QStringLiteral("dictated 文字"));
    QCOMPARE(keys->events, paste);

    // An empty text with type 1 still replaces the clipboard, leaving it empty.
    rig->hub->copyClipboardToWindow(QString(), 1);
    QCOMPARE(clipboard->text(), QString());
    // Drops the fake so the backend no longer holds it for later cases.
    pellaro::platform::DesktopBackends::setKeyInjector(nullptr);
}

QTEST_MAIN(TestDesktopHubPlatform)
#include "tst_desktop_hub_platform.moc"
