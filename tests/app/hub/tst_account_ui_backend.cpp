// The account dialogs and the garden page on the real hub and service
// library, against the local fake backend: a login from the dialog reaches
// the notification map with the user record, and the garden's favourites
// load into cards whose click opens the tool's address; a joined task brings
// its garden tabs, and the registration information's notices scroll.
#include "core/settings_helper.h"
#include "fake_app_info.h"
#include "fake_backend.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "hub_log.h"
#include "quick_scene.h"
#include "real_hub_rig.h"
#include "reply_sealer.h"
#include "stdout_capture.h"
#include "ui/tobrin_module.h"

#include <pellaro/biz.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml>
#include <QtTest>

#include <memory>

namespace {

using pellaro::test::sealed;

// The user token in the device information reply, used again in the registration notices' reply.
const std::string kToken = "tok-42";

} // namespace

// Runs the real hub and service library on a RealHubRig against a local FakeBackend, with the
// Tobrin types registered on one engine. The cases share that hub and backend. So each case
// scripts, in order, the replies its requests will take, and sets the user type it needs itself.
class TestAccountUiBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The 3000 ms net timeout bounds how long a library request waits on the fake backend.
        rig = std::make_unique<RealHubRig>(
            RealHubRig::Backend { .baseUrl = backend.baseUrl(), .netTimeoutMs = 3000 });
        HubRig &started = rig->start();
        hub = started.hub.get();
        log = started.log;

        // The device's serial number, answered by the device information
        // reply that makes it authorised with a user token.
        backend.script({ 200,
            R"({"errorcode":0,"registerInfo":)" + sealed(R"({"userToken":")" + kToken + R"("})") + "}" });
        // A 64-byte receiver report; the later notice case changes byte 3 to 0x02 or 0x03, so each
        // row presents a serial number the hub has not seen.
        const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
        // Fed straight to the library as if read from the receiver; the hub learns the serial
        // number, and the device information request follows.
        BizHidCmdData(serial, 64);
        QTRY_VERIFY_WITH_TIMEOUT(!hub->sn().isEmpty(), 5000);
        // Waits until at least that one request has reached the backend.
        QVERIFY(backend.waitForRequests(1, std::chrono::seconds(5)));
        // Its answer reaches the hub before any screen exists.
        QTRY_COMPARE_WITH_TIMEOUT(
            hub->notification().toMap().value("event").toInt(), int(CB_EV_REG_INFO_POST), 5000);

        appInfo.error_info_code = { { QStringLiteral("code-1"), QStringLiteral("unknown") } };
        // Test mode points standard paths away from the user's real folders, so the settings the
        // SettingsHelper writes touch no real profile.
        QStandardPaths::setTestModeEnabled(true);
        settings = std::make_unique<SettingsHelper>();
        // Registered once, here, for every component the cases create; all of them reach this hub,
        // these settings and this app info.
        TobrinModule::registerTypes(
            TobrinModule::parts<NetworkCB>(&appInfo, settings.get(), hub, TobrinModule::Engines::Many));
        TobrinModule::prepareEngine(engine);
        // Lets components made from inline text resolve relative files against the Tobrin module's
        // resource directory.
        engine.setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    }

    // A case that fails half-way leaves no answers to the next.
    void cleanup() { backend.clearScript(); }

    void cleanupTestCase()
    {
        backend.release();
        rig->stop();
    }

    void loginFromTheDialog()
    {
        QQmlComponent component(&engine);
        component.setData("import Tobrin 1.0\nLoginDialog {}", QUrl(QStringLiteral("qrc:/login_test.qml")));
        std::unique_ptr<QObject> dialog(component.create());
        QVERIFY2(dialog, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(dialog.get());
        QVERIFY(window);
        // Opened through its QML function and put on tab 1 before the name, password and login
        // items are looked up by object name.
        QMetaObject::invokeMethod(dialog.get(), "open");
        window->setProperty("currentTab", 1);
        auto *name = window->findChild<QObject *>(QStringLiteral("nameBox"));
        auto *password = window->findChild<QObject *>(QStringLiteral("passwordBox"));
        auto *login = window->findChild<QObject *>(QStringLiteral("nameLogin"));
        QVERIFY(name && password && login);
        // The login button is already enabled before anything is typed, and the end of the case
        // checks it is enabled again.
        QVERIFY(login->property("enabled").toBool());
        name->setProperty("text", QStringLiteral("amy"));
        password->setProperty("text", QStringLiteral("s3cret@pw"));

        const std::string record
            = R"({"userName":"amy","goldCoin":3,"silverCoin":4,"sex":2,"userToken":"tok-new"})";
        // The user record goes out sealed, as the backend sends it; its coins, 3 and 4, are
        // checked in the posted notification.
        backend.script({ 200, R"({"errorcode":0,"userInfo":)" + sealed(record) + "}" });
        // The request count before the click, so the wait below looks for one more.
        const auto before = backend.requests().size();
        // Everything the library and Qt write while the login runs, to show
        // that the password reaches no log line.
        QStringList messages;
        // Installing nullptr puts back Qt's default handler and returns the one in place, which is
        // restored after the login.
        const auto previous = qInstallMessageHandler(nullptr);
        // The handler below is a captureless lambda and cannot capture messages, so it reaches
        // them through this static sink.
        messageSink() = &messages;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (messageSink())
                messageSink()->append(text);
        });
        // Stdout is captured too, since traces written there must not hold the password either.
        pellaro::test::StdoutCapture capture;
        QMetaObject::invokeMethod(login, "clicked");
        const bool sentInTime = backend.waitForRequests(before + 1, std::chrono::seconds(5));
        QElapsedTimer waited;
        waited.start();
        // A plain loop instead of QTRY, because a failing QTRY returns at once and would leave the
        // handler and the capture installed. This loop polls every 20 ms for up to 5000 ms.
        while (hub->notification().toMap().value("event").toInt() != CB_EV_LOGIN_BY_NAME_POST
            && waited.elapsed() < 5000)
            QTest::qWait(20);
        const std::string traces = capture.finish();
        qInstallMessageHandler(previous);
        messageSink() = nullptr;
        // Checked only after the handler and capture are removed, for the same reason.
        QVERIFY(sentInTime);
        QVERIFY(traces.find("s3cret") == std::string::npos);
        QVERIFY(!messages.join('\n').contains(QStringLiteral("s3cret")));
        const auto sent = backend.requests().back();
        QCOMPARE(QString::fromStdString(sent.path), QStringLiteral("/api/login_ByName"));
        // The password must still reach the backend in the request body; it is only kept out of
        // every log line.
        QVERIFY(sent.body.find(R"("userName":"amy","password":"s3cret@pw")") != std::string::npos);

        // Passes at once if the loop saw the event; otherwise it fails here with a message.
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->notification().toMap().value("event").toInt() == CB_EV_LOGIN_BY_NAME_POST, 5000);
        const QVariantMap posted = hub->notification().toMap();
        // The notification's data is the user record as JSON text.
        const QJsonObject user = QJsonDocument::fromJson(posted.value("data").toString().toUtf8()).object();
        QCOMPARE(user.value("goldCoin").toInt(), 3);
        QCOMPARE(user.value("silverCoin").toInt(), 4);
        QVERIFY(login->property("enabled").toBool());
    }

    // The main screen's avatar opens the login dialog for a guest; the login
    // from it updates the avatar, the coins and the user type, and closes it.
    void loginFromTheMainScreen()
    {
        // Starts as a guest, user type 0; the login is expected to raise it to 1.
        hub->set_user_type(0);
        QQmlComponent component(&engine);
        // The alias exposes the MainScreen, so the test reaches it from the created window.
        component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport Tobrin 1.0\n"
                          "Window { width: 1000; height: 700; visible: true; property alias screen: main\n"
                          "MainScreen { id: main; anchors.fill: parent } }",
            QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/main_test.qml")));
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *screen = window->property("screen").value<QObject *>();
        QVERIFY(screen);
        // The screen's dialog function returns the dialog of that type, which the avatar click
        // should have opened.
        QMetaObject::invokeMethod(screen, "avatarClicked");
        QVariant dialogValue;
        QMetaObject::invokeMethod(
            screen, "dialog", Q_RETURN_ARG(QVariant, dialogValue), Q_ARG(QVariant, "LoginDialog"));
        auto *dialog = qvariant_cast<QObject *>(dialogValue);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        dialog->setProperty("currentTab", 1);
        dialog->findChild<QObject *>(QStringLiteral("nameBox"))->setProperty("text", QStringLiteral("amy"));
        dialog->findChild<QObject *>(QStringLiteral("passwordBox"))
            ->setProperty("text", QStringLiteral("s3cret@pw"));

        const std::string record
            = R"({"userName":"amy","goldCoin":30,"silverCoin":40,"sex":2,"imageUrl":"","userToken":"tok-2"})";
        backend.script({ 200, R"({"errorcode":0,"userInfo":)" + sealed(record) + "}" });
        QMetaObject::invokeMethod(dialog->findChild<QObject *>(QStringLiteral("nameLogin")), "clicked");

        QTRY_COMPARE_WITH_TIMEOUT(hub->user_type(), 1, 5000);
        QCOMPARE(screen->property("goldCoin").toInt(), 30);
        QCOMPARE(screen->property("silverCoin").toInt(), 40);
        // The hub's coins are gold plus silver, 30 + 40 = 70.
        QCOMPARE(hub->coin(), 70);
        // With an empty imageUrl and sex 2, the avatar falls back to the default woman image.
        QCOMPARE(screen->property("avatarSource").toString(),
            QStringLiteral("qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    void gardenLoadsFavouritesAndOpensOne()
    {
        hub->set_user_type(1);
        const std::string tools
            = R"([{"name":"Writer","memo":"writes","icon":"","visitUrl":"www.writer.test/x","appID":"a1","appSource":2,)"
              R"("viewNum":9,"visitNum":4,"videoNum":0,"playNum":0}])";
        backend.script({ 200, R"({"errorcode":0,"aiList":)" + sealed(tools) + "}" });
        const auto before = backend.requests().size();

        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport Tobrin 1.0\n"
                          "Window { width: 900; height: 600; visible: true; property alias page: garden\n"
                          "Page_garden { id: garden; anchors.fill: parent } }",
            QUrl(QStringLiteral("qrc:/garden_test.qml")));
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        // The page asks for the favourites as soon as it is made, so one request follows its
        // creation.
        QVERIFY(backend.waitForRequests(before + 1, std::chrono::seconds(5)));
        QCOMPARE(
            QString::fromStdString(backend.requests().back().path), QStringLiteral("/api/get_myFavorAI"));

        auto *page = window->property("page").value<QQuickItem *>();
        QVERIFY(page);
        QObject *card = nullptr;
        // Polled through the visual tree, since cards appear only after the reply reaches the
        // page.
        QTRY_VERIFY_WITH_TIMEOUT((card = findCard(page, QStringLiteral("Writer"))) != nullptr, 5000);
        // Empties the log, so the check below looks only at what the click caused.
        log->take();
        QMetaObject::invokeMethod(card, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(
            log->entries.contains(QStringLiteral("platform.openUrl http://www.writer.test/x")), 2000);
    }

    // A joined task brings the user's new blocks: the main screen asks for
    // them, shows the garden, and the garden rebuilds its user-block tabs
    // after the built-in and partner tabs.  The backend's decrypted
    // "userBlocks" is the list itself, or an object that holds the list.
    void joinedTaskShowsTheNewBlocks_data()
    {
        QTest::addColumn<QByteArray>("decrypted");
        const QByteArray blocks
            = R"([{"Title":"Course A","BlockID":"courseList","BlockParam":"c1","SubTitle":"a"},)"
              R"({"Title":"Tools B","BlockID":"learningTools","BlockParam":"t2","SubTitle":"b"}])";
        QTest::newRow("list") << blocks;
        QTest::newRow("object") << QByteArray(R"({"userBlocks":)" + blocks + "}");
    }
    void joinedTaskShowsTheNewBlocks()
    {
        QFETCH(QByteArray, decrypted);
        hub->set_user_type(1);
        const auto block = [](const char *title, const char *id) {
            return QVariantMap { { "Title", title }, { "BlockID", id }, { "BlockParam", "p" },
                { "SubTitle", "s" } };
        };
        // Starts with one partner block and one old user block; the rebuilt tabs must keep the
        // partner's and replace the old user block.
        hub->set_dev_reg_info(
            QVariantMap { { "partnerBlocks", QVariantList { block("Partner", "learningTools") } },
                { "userBlocks", QVariantList { block("Old", "courseList") } } });
        QObject *screen = nullptr;
        auto window = mainWindow(/*visible=*/true, &screen);
        QVERIFY(window && screen);

        const std::string task = R"({"message":"Join us","actions":[{"buttonTitle":"Go","actionID":3}]})";
        // Replies are taken in request order: the task's information, the join's coins, the new
        // user blocks, then the favourites for the garden's creation and its rebuild.
        backend.script({ 200, R"({"errorcode":0,"taskInfo":)" + sealed(task) + "}" });
        backend.script({ 200, R"({"errorcode":0,"goldCoin":4,"silverCoin":6})" });
        backend.script({ 200, R"({"errorcode":0,"userBlocks":)" + sealed(decrypted.toStdString()) + "}" });
        // The garden asks for the favourites when it is made and again when
        // its tabs are rebuilt.
        const std::string none = R"({"errorcode":0,"aiList":)" + sealed("[]") + "}";
        backend.script({ 200, none });
        backend.script({ 200, none });
        const auto before = backend.requests().size();

        const QVariant notice
            = QVariantMap { { "title", "task" }, { "url", "" }, { "startMode", 3 }, { "taskID", 7 } };
        // A notice with startMode 3 and taskID 7; clicking it should ask for that task's
        // information.
        QMetaObject::invokeMethod(screen, "noticeClicked", Q_ARG(QVariant, notice));
        // The prompt window is made when the task's reply has come.
        const auto shownPrompt = [screen]() -> QObject * {
            auto *made = screen->property("prompt").value<QObject *>();
            return made && made->property("visible").toBool() ? made : nullptr;
        };
        // Polled, since the prompt exists only after the task's reply.
        QTRY_VERIFY_WITH_TIMEOUT(shownPrompt(), 5000);
        QObject *prompt = shownPrompt();
        QCOMPARE(prompt->property("promptText").toString(), QStringLiteral("Join us"));
        QQuickItem *go
            = quick_scene::named(prompt->property("actionItem").value<QQuickItem *>(), "taskAction_0");
        QVERIFY(go);
        QMetaObject::invokeMethod(go, "clicked");

        auto *pages = screen->property("pages").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(pages->property("currentPath").toString(), QStringLiteral("/garden"), 5000);
        QVariant pageValue;
        QMetaObject::invokeMethod(
            pages, "pageAt", Q_RETURN_ARG(QVariant, pageValue), Q_ARG(QVariant, "/garden"));
        auto *page = qvariant_cast<QObject *>(pageValue);
        QVERIFY(page);
        // Tabs by type: the two built-in ones (type 0), the partner's (1), then the two new user
        // blocks (2). "Old" must no longer be there.
        const QStringList expected { QStringLiteral("0 我的收藏"), QStringLiteral("0 推荐应用"),
            QStringLiteral("1 Partner"), QStringLiteral("2 Course A"), QStringLiteral("2 Tools B") };
        QTRY_COMPARE_WITH_TIMEOUT(tabsOf(page), expected, 5000);

        // Five requests: task information, join, user blocks and the garden's two favourites
        // requests; only the first three are checked by path.
        QVERIFY(backend.waitForRequests(before + 5, std::chrono::seconds(5)));
        const auto sent = backend.requests();
        QCOMPARE(QString::fromStdString(sent[before].path), QStringLiteral("/api/get_taskInfo"));
        QCOMPARE(QString::fromStdString(sent[before + 1].path), QStringLiteral("/api/join_taskInfo"));
        QVERIFY(sent[before + 1].body.find(R"("actionID":3)") != std::string::npos);
        QCOMPARE(QString::fromStdString(sent[before + 2].path), QStringLiteral("/api/get_userBlocks"));
        // The coins come from the join reply, 4 gold and 6 silver.
        QCOMPARE(screen->property("goldCoin").toInt(), 4);
        QCOMPARE(screen->property("silverCoin").toInt(), 6);
    }

    // The notices of the registration information scroll through the notice
    // line of the main window: when the window is up as the information
    // arrives, and after a start at login, where the window is first shown
    // after the information has come.
    void registrationNoticeShows_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<unsigned char>("serialByte");
        QTest::addColumn<QString>("message");
        // Each row uses its own serial byte, so both rows present a serial number the hub has not
        // yet seen.
        QTest::newRow("window up") << true << static_cast<unsigned char>(0x02)
                                   << QStringLiteral("Notice of the day");
        QTest::newRow("start at login")
            << false << static_cast<unsigned char>(0x03) << QStringLiteral("Notice after a start at login");
    }
    void registrationNoticeShows()
    {
        QFETCH(bool, shownFirst);
        QFETCH(unsigned char, serialByte);
        QFETCH(QString, message);
        QObject *screen = nullptr;
        // With shownFirst false, the window stays hidden while the information arrives, as at a
        // start at login.
        auto window = mainWindow(shownFirst, &screen);
        QVERIFY(window && screen);
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        if (shownFirst)
            QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
        auto *marquee = screen->property("marquee").value<QQuickItem *>();
        QVERIFY(marquee);

        // The notice JSON is assembled by hand, so the message must hold no quote or backslash.
        const std::string notices = "[{\"msg\":\"" + message.toStdString()
            + "\",\"link\":\"\",\"action\":0,\"duration\":3,\"startMode\":0}]";
        const std::string info
            = "{\"userType\":1,\"notifications\":" + notices + ",\"userToken\":\"" + kToken + "\"}";
        backend.script({ 200, R"({"errorcode":0,"registerInfo":)" + sealed(info) + "}" });
        // Another mouse: its serial number is new, so its information is asked for.
        const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, serialByte, 0xAB, 0x0C };
        BizHidCmdData(serial, 64);
        // The model's first entry takes the notice text even while the window is hidden.
        QTRY_COMPARE_WITH_TIMEOUT(
            marquee->property("model").value<QJSValue>().property(0).property("title").toString(), message,
            5000);
        if (!shownFirst) {
            quickWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
        }

        // On its way through the line, inside the pane, from right to left.
        QQuickItem *notice = nullptr;
        // The notice counts as in the pane when it is visible, shows the message, and overlaps the
        // marquee by more than 1 pixel on each side.
        const auto inPane = [&] {
            notice = marquee->property("noticeItem").value<QQuickItem *>();
            return notice && notice->isVisible() && notice->property("text").toString() == message
                && marquee->width() > 0 && notice->x() < marquee->width() - 1
                && notice->x() + notice->width() > 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inPane(), 5000);
        // A second reading more than 1 pixel further left shows it moves from right to left.
        const qreal seen = notice->x();
        QTRY_VERIFY_WITH_TIMEOUT(inPane() && notice->x() < seen - 1, 5000);
    }

private:
    // The program's main window with its main screen; `screen` gets the screen.
    std::unique_ptr<QObject> mainWindow(bool visible, QObject **screen)
    {
        QQmlComponent component(&engine);
        // The visible flag is written into the QML text, so the window is created already hidden
        // or shown.
        component.setData(
            QByteArray("import Tobrin 1.0\nMainWindow { visible: ") + (visible ? "true" : "false") + " }",
            QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/main_window_test.qml")));
        std::unique_ptr<QObject> window(component.create());
        // On a failed creation, the error is logged and null returned, leaving screen untouched;
        // callers check both.
        if (!window) {
            qWarning() << component.errorString();
            return window;
        }
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        *screen = quickWindow ? quick_scene::named(quickWindow->contentItem(), QStringLiteral("mainScreen"))
                              : nullptr;
        return window;
    }

    // The garden's tabs as "type title".
    static QStringList tabsOf(QObject *page)
    {
        QStringList out;
        auto *model = page->property("tabModel").value<QObject *>();
        // A page without a tabModel gives no tabs.
        const int count = model ? model->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QJSValue tab;
            // The model's get returns the entry at i as a JavaScript object, read through
            // QJSValue.
            QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, tab), Q_ARG(int, i));
            out << QStringLiteral("%1 %2")
                       .arg(tab.property("type").toInt())
                       .arg(tab.property("title").toString());
        }
        return out;
    }

    // A reference to a function-local static pointer, reachable from the captureless handler; it
    // is null outside the login's capture window.
    static QStringList *&messageSink()
    {
        static QStringList *sink = nullptr;
        return sink;
    }

    // A tool card of that title among the page's items (the visual tree).
    static QObject *findCard(QQuickItem *root, const QString &title)
    {
        for (auto *item : root->childItems()) {
            // A card must have both the title and an appSource property, so other items that
            // merely carry that title do not match.
            if (item->property("title").toString() == title && item->property("appSource").isValid())
                return item;
            // Depth-first in child order; the first match wins.
            if (auto *found = findCard(item, title))
                return found;
        }
        return nullptr;
    }

    pellaro::test::FakeBackend backend;
    std::unique_ptr<RealHubRig> rig;
    BizDelegate *hub = nullptr;
    // What the hub asked of its desktop side.
    std::shared_ptr<HubLog> log;
    FakeAppInfo appInfo { QStringLiteral("zh_CN") };
    std::unique_ptr<SettingsHelper> settings;
    // Declared last, so it is destroyed first, before the settings, app info and rig its
    // registered types reach.
    QQmlEngine engine;
};

QTEST_MAIN(TestAccountUiBackend)
#include "tst_account_ui_backend.moc"
