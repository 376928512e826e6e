// The account and update dialogs as a user meets them, under Xvfb with
// openbox: the program's hub, service library and real root document, a
// mouse on the receiver, the backend on 127.0.0.1, and every click and key
// through the X server.  The user panel under the avatar closes on each of
// the user's gestures, whatever the window manager activates; a dialog opened
// again shows only its new state; nobody at the desk finds the last user's
// secrets or data after a sign-in or a sign-out; and no step leaves an X
// error or a binding loop in the output.
#include "fake_backend.h"
#include "hub/biz_delegate.h"
#include "message_log.h"
#include "program_stage.h"
#include "quick_scene.h"
#include "reply_sealer.h"
#include "x11_input.h"

#include <pellaro/biz.h>

#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <string>

using pellaro::test::FakeBackend;
using pellaro::test::sealed;
using quick_scene::child;

namespace {

// Long enough for a window manager's answer on a loaded machine.
constexpr int kWindowTimeoutMs = 10000;
// After a gesture whose effect is that nothing more happens: time for every
// event it caused to arrive and be handled.
constexpr int kSettleMs = 500;
// Image.Ready of a QML image's status.
constexpr int kImageReady = 1;
// A grey level at or below this reads as black on the screen.
constexpr int kBlackLevel = 40;
// Switches from login to registration: the X error came once in a few.
constexpr int kSwitches = 12;

// Every message of the run, for the X errors and binding loops among them.
QStringList messagesContaining(const QString &text)
{
    return message_log::containing(text, Qt::CaseInsensitive);
}

// A guest on a mouse with cloud credentials.
std::string deviceInfoReply()
{
    const std::string credentials
        = R"({"def_iat_appID":"a","def_iat_apiKey":"k","def_iat_Secret":"s","iat_appID":"a","iat_apiKey":"k",)"
          R"("iat_Secret":"s","ots_appId":"o","ots_apiKey":"o","ots_Secret":"o","ocr_appId":"c",)"
          R"("ocr_apiKey":"c","ocr_Secret":"c"})";
    const std::string registration
        = R"({"userToken":"tok-guest","goldCoin":5,"silverCoin":0,"userType":0,"model":"PM-100-UA","title":""})";
    return R"({"errorcode":0,"aiEngine":)" + sealed(credentials) + R"(,"registerInfo":)"
        + sealed(registration) + "}";
}

const std::string kUserRecord
    = R"({"userName":"amy","userNickName":"Amy","sex":2,"phoneNo":13812345678,"goldCoin":30,"silverCoin":40,)"
      R"("imageUrl":"","userToken":"tok-amy"})";

std::string versionReply(int status, const std::string &url, const std::string &md5)
{
    const std::string record = R"({"status":)" + std::to_string(status)
        + R"(,"versionName":"1.8.0","modify":"Faster dictation.","dowloadUrl":")" + url + R"(","appMd5":")"
        + md5 + "\"}";
    return R"({"errorcode":0,"msg":"ok","version":)" + sealed(record) + "}";
}

// The text field of an entry row of the account dialogs.
QQuickItem *fieldOf(QObject *window, const char *box)
{
    QQuickItem *row = child(window, box);
    return row ? qvariant_cast<QQuickItem *>(row->property("field")) : nullptr;
}

QString textOf(QObject *window, const char *name)
{
    QQuickItem *item = child(window, name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool key(const QString &name)
{
    return x11_input::keyClearingModifiers(name);
}

// Types into a field as a hand does: a click into it, then the keys.
bool typeInto(QQuickItem *field, const QString &text)
{
    if (!field || !x11_input::clickItem(field))
        return false;
    if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }, kWindowTimeoutMs))
        return false;
    return x11_input::type(text, 30)
        && QTest::qWaitFor([field, text] { return field->property("text").toString().endsWith(text); });
}

bool visible(QObject *window)
{
    return window && window->property("visible").toBool();
}

// The window as the X server has it, in Qt's (logical) pixels.
QRect xGeometry(QWindow *window)
{
    const QRect device = x11_input::geometry(window);
    const qreal ratio = window ? window->devicePixelRatio() : 1.0;
    return QRect((QPointF(device.topLeft()) / ratio).toPoint(), (QSizeF(device.size()) / ratio).toSize());
}

} // namespace

class TestAccountEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void loginDialogOpensWithoutTheLastError();
    void signUpLinkLeavesNoXError();
    void signInForgetsTheSecrets();
    void userPanelClosesOnEachGesture_data();
    void userPanelClosesOnEachGesture();
    void signOutForgetsTheUser();
    void registrationForgetsTheSecrets();
    void updateDialogShowsOnlyItsNewState();
    void outputHasNoXErrorOrBindingLoop();

public slots:
    void openUrl(const QUrl &url) { opened_.append(url); }

private:
    QObject *dialog(const char *name) const;
    QObject *openedDialog(const char *name);
    bool clickAvatar();
    bool navigate(const char *entry);
    void saveScreen(const QString &name) const;

    FakeBackend backend_;
    ProgramStage stage_;
    BizDelegate *hub_ = nullptr;
    QQuickWindow *main_ = nullptr;
    QQuickItem *screen_ = nullptr;
    QString locale_;
    QList<QUrl> opened_;
};

void TestAccountEndToEnd::initTestCase()
{
    // After the test library's own handler, which it passes everything on to.
    message_log::install();
    locale_ = qEnvironmentVariable("PELLARO_TEST_LOCALE", QStringLiteral("zh_CN"));
    backend_.answer("/api/get_deviceInfo", { 200, deviceInfoReply() });
    // The quiet check after the first registration information finds nothing.
    backend_.answer("/api/check_version", { 200, versionReply(0, "", "") });
    backend_.answer(
        "/api/get_userInfo", { 200, R"({"errorcode":0,"userInfo":)" + sealed(kUserRecord) + "}" });
    backend_.setDefault({ 200, R"({"errorcode":0})" });
    // Local files the program reveals are noted, never opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");

    ProgramStage::Options options;
    options.backendUrl = backend_.baseUrl();
    options.locale = locale_;
    QString error;
    QVERIFY2(stage_.start(options, &error), qPrintable(error));
    hub_ = stage_.hub();

    QTRY_COMPARE_WITH_TIMEOUT(hub_->hid_conn_state(), 1, 10000);
    stage_.feed(ProgramStage::serialReport());
    QTRY_COMPARE_WITH_TIMEOUT(hub_->sn(), QStringLiteral("01AB0C"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(hub_->user_type(), 0, 10000);

    main_ = ProgramStage::routeWindow(QStringLiteral("/"));
    QVERIFY(main_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    screen_ = child(main_, "mainScreen");
    QVERIFY(screen_);
}

void TestAccountEndToEnd::cleanupTestCase()
{
    stage_.stop();
}

// A test that failed half-way leaves no dialog open to block the next one.
void TestAccountEndToEnd::cleanup()
{
    for (const char *name : { "UserInfoDialog", "LoginDialog", "RegisterDialog", "UpdateDialog" }) {
        // Only the dialogs made so far: asking for one would make it.
        const QVariant made
            = screen_->property("dialogs").value<QJSValue>().property(QLatin1String(name)).toVariant();
        QObject *d = qvariant_cast<QObject *>(made);
        if (!d)
            continue;
        QMetaObject::invokeMethod(screen_, "closeDialog", Q_ARG(QVariant, QString(name)));
        QTRY_VERIFY(!visible(d));
    }
}

QObject *TestAccountEndToEnd::dialog(const char *name) const
{
    QVariant made;
    QMetaObject::invokeMethod(
        screen_, "dialog", Q_RETURN_ARG(QVariant, made), Q_ARG(QVariant, QString(name)));
    return qvariant_cast<QObject *>(made);
}

// The dialog once it is on screen and exposed, or null.
QObject *TestAccountEndToEnd::openedDialog(const char *name)
{
    QObject *d = nullptr;
    if (!QTest::qWaitFor([&] { return (d = dialog(name)) && visible(d); }, kWindowTimeoutMs))
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(d);
    return window && QTest::qWaitForWindowExposed(window) ? d : nullptr;
}

bool TestAccountEndToEnd::clickAvatar()
{
    return x11_input::clickItem(child(main_, "avatar"));
}

bool TestAccountEndToEnd::navigate(const char *entry)
{
    return x11_input::clickItem(child(main_, entry));
}

// The whole screen with every window on it.
void TestAccountEndToEnd::saveScreen(const QString &name) const
{
    const QString dir = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        dir + QLatin1Char('/') + name + QLatin1Char('_') + locale_ + QStringLiteral(".png"));
}

// A refused login shows its error; the dialog closed and opened again shows
// none, nor the password typed (the user name stays), and its fields are
// usable.
void TestAccountEndToEnd::loginDialogOpensWithoutTheLastError()
{
    QVERIFY(clickAvatar());
    QObject *login = openedDialog("LoginDialog");
    QVERIFY(login);
    QVERIFY(x11_input::clickItem(child(login, "loginTab1")));
    QTRY_COMPARE(login->property("currentTab").toInt(), 1);
    QVERIFY(typeInto(fieldOf(login, "nameBox"), QStringLiteral("amy")));
    QVERIFY(typeInto(fieldOf(login, "passwordBox"), QStringLiteral("wrong@pw1")));

    backend_.answer("/api/login_ByName", { 200, R"({"errorcode":-217,"msg":"refused"})" });
    QVERIFY(x11_input::clickItem(child(login, "nameLogin")));
    const QString unknown = locale_ == QLatin1String("en_US") ? QStringLiteral("Unknown Error -217")
                                                              : QStringLiteral("未知错误 -217");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(login, "nameMessage"), unknown, kWindowTimeoutMs);

    QVERIFY(x11_input::clickItem(child(login, "closeButton")));
    QTRY_VERIFY(!visible(login));
    QVERIFY(clickAvatar());
    QCOMPARE(openedDialog("LoginDialog"), login);
    QCOMPARE(textOf(login, "nameMessage"), QString());
    QCOMPARE(textOf(login, "phoneMessage"), QString());
    QCOMPARE(textOf(login, "passwordBox"), QString());
    QCOMPARE(textOf(login, "nameBox"), QStringLiteral("amy"));
    QVERIFY(QTest::qWaitForWindowActive(qobject_cast<QWindow *>(login), kWindowTimeoutMs));
    saveScreen(QStringLiteral("login_reopened"));
}

// "Sign up" closes the login dialog and opens the registration dialog, time
// after time, and nothing uses the window manager's frame of the login
// dialog once it is gone (the switch often did, once in a few times).
void TestAccountEndToEnd::signUpLinkLeavesNoXError()
{
    const int errorsBefore = messagesContaining(QStringLiteral("XCB error")).size();
    QObject *reg = nullptr;
    for (int i = 0; i < kSwitches; ++i) {
        QVERIFY(clickAvatar());
        QObject *login = openedDialog("LoginDialog");
        QVERIFY(login);
        QVERIFY(x11_input::clickItem(child(login, "registerLink")));
        reg = openedDialog("RegisterDialog");
        QVERIFY(reg);
        QTRY_VERIFY(!visible(login));
        if (i + 1 < kSwitches) {
            QVERIFY(x11_input::clickItem(child(reg, "closeButton")));
            QTRY_VERIFY(!visible(reg));
        }
    }
    QTest::qWait(kSettleMs);
    QCOMPARE(messagesContaining(QStringLiteral("XCB error")).size(), errorsBefore);

    // Half a registration, left: its secrets must not outlive a sign-in.
    QVERIFY(typeInto(fieldOf(reg, "passwordBox"), QStringLiteral("abc123@x")));
    QVERIFY(typeInto(fieldOf(reg, "confirmBox"), QStringLiteral("abc123@x")));
    QVERIFY(typeInto(fieldOf(reg, "captchaBox"), QStringLiteral("ab12")));
    QVERIFY(typeInto(fieldOf(reg, "smsBox"), QStringLiteral("1234")));
    saveScreen(QStringLiteral("register_from_login"));
    QVERIFY(x11_input::clickItem(child(reg, "closeButton")));
    QTRY_VERIFY(!visible(reg));
    QTest::qWait(kSettleMs);
    QCOMPARE(messagesContaining(QStringLiteral("XCB error")).size(), errorsBefore);
}

// A sign-in clears every password field and the SMS and captcha codes of
// both dialogs; the login dialog closes.
void TestAccountEndToEnd::signInForgetsTheSecrets()
{
    QVERIFY(clickAvatar());
    QObject *login = openedDialog("LoginDialog");
    QVERIFY(login);
    QObject *reg = dialog("RegisterDialog");
    QVERIFY(reg);
    QVERIFY(x11_input::clickItem(child(login, "loginTab0")));
    QTRY_COMPARE(login->property("currentTab").toInt(), 0);
    QVERIFY(typeInto(fieldOf(login, "captchaBox"), QStringLiteral("xy34")));
    QVERIFY(typeInto(fieldOf(login, "smsBox"), QStringLiteral("5678")));
    QVERIFY(x11_input::clickItem(child(login, "loginTab1")));
    QTRY_COMPARE(login->property("currentTab").toInt(), 1);
    QVERIFY(typeInto(fieldOf(login, "passwordBox"), QStringLiteral("wrong@pw1")));
    QCOMPARE(textOf(reg, "confirmBox"), QStringLiteral("abc123@x"));

    backend_.answer(
        "/api/login_ByName", { 200, R"({"errorcode":0,"userInfo":)" + sealed(kUserRecord) + "}" });
    QVERIFY(x11_input::clickItem(child(login, "nameLogin")));
    QTRY_COMPARE_WITH_TIMEOUT(hub_->user_type(), 1, kWindowTimeoutMs);
    QTRY_VERIFY(!visible(login));
    for (const char *box : { "passwordBox", "captchaBox", "smsBox" })
        QVERIFY2(textOf(login, box).isEmpty(), box);
    for (const char *box : { "passwordBox", "confirmBox", "captchaBox", "smsBox" })
        QVERIFY2(textOf(reg, box).isEmpty(), box);
}

void TestAccountEndToEnd::userPanelClosesOnEachGesture_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("click outside it") << QStringLiteral("outside");
    QTest::newRow("the avatar again") << QStringLiteral("avatar");
    QTest::newRow("another page") << QStringLiteral("page");
}

// The panel opens under the avatar with the user's record and closes on the
// gesture, wherever the window manager put the keyboard; it stays closed.
void TestAccountEndToEnd::userPanelClosesOnEachGesture()
{
    QFETCH(QString, gesture);
    QVERIFY(navigate("nav_dev"));
    QTRY_COMPARE(qvariant_cast<QObject *>(screen_->property("pages"))->property("currentPath").toString(),
        QStringLiteral("/dev"));
    QVERIFY(clickAvatar());
    QObject *panel = openedDialog("UserInfoDialog");
    QVERIFY(panel);
    auto *panelWindow = qobject_cast<QWindow *>(panel);
    QQuickItem *avatar = child(main_, "avatar");
    const QPoint avatarAt = avatar->mapToGlobal(QPointF(0, 0)).toPoint();
    QVERIFY(x11_input::viewable(panelWindow));
    const QRect placed = xGeometry(panelWindow);
    QCOMPARE(placed.size(), panelWindow->size());
    QCOMPARE(placed.x(), qRound(avatarAt.x() - placed.width() / 2.0 + 14));
    QCOMPARE(placed.y(), avatarAt.y() + qRound(avatar->height()) + 6);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(panel, "phoneText"), QStringLiteral("13812345678"), kWindowTimeoutMs);
    QCOMPARE(textOf(panel, "nickName"), QStringLiteral("Amy"));
    // The default avatar shows; the rounded frame leaves no black corner on
    // a desktop without a compositor.
    QTRY_COMPARE_WITH_TIMEOUT(
        child(panel, "avatarImage")->property("status").toInt(), kImageReady, kWindowTimeoutMs);
    QTest::qWait(kSettleMs);
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (const QPoint &corner :
        { placed.topLeft(), placed.topRight(), placed.bottomLeft(), placed.bottomRight() })
        QVERIFY2(qGray(shown.pixel(corner)) > kBlackLevel,
            qPrintable(QStringLiteral("the corner at %1,%2 is %3")
                           .arg(corner.x())
                           .arg(corner.y())
                           .arg(QColor(shown.pixel(corner)).name())));
    if (gesture == QLatin1String("escape"))
        saveScreen(QStringLiteral("user_panel"));

    if (gesture == QLatin1String("escape")) {
        QVERIFY(key(QStringLiteral("Escape")));
    } else if (gesture == QLatin1String("outside")) {
        // In the page, left of the panel and below it.
        const QPoint at(placed.left() - 60, placed.bottom() + 40);
        QVERIFY(!placed.contains(at));
        QVERIFY(x11_input::clickAt(main_, at));
    } else if (gesture == QLatin1String("avatar")) {
        QVERIFY(clickAvatar());
    } else {
        QVERIFY(navigate("nav_ai"));
        QTRY_COMPARE(qvariant_cast<QObject *>(screen_->property("pages"))->property("currentPath").toString(),
            QStringLiteral("/ai"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!visible(panel), kWindowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!x11_input::viewable(panelWindow), kWindowTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(!visible(panel));
    QVERIFY(!x11_input::viewable(panelWindow));
    if (gesture == QLatin1String("page"))
        saveScreen(QStringLiteral("ai_page_after_user_panel"));
}

// "Sign Out" closes the panel at once; the panel forgets the user's phone
// number and nickname, the login dialog the user's name and password.
void TestAccountEndToEnd::signOutForgetsTheUser()
{
    backend_.answer("/api/logout_userInfo",
        { 200, R"({"errorcode":0,"userToken":"tok-guest","goldCoin":5,"silverCoin":0,"userType":0})" });
    QVERIFY(clickAvatar());
    QObject *panel = openedDialog("UserInfoDialog");
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(panel, "phoneText"), QStringLiteral("13812345678"), kWindowTimeoutMs);
    QVERIFY(x11_input::clickItem(child(panel, "logoutButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!visible(panel), kWindowTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(hub_->user_type(), 0, kWindowTimeoutMs);
    QCOMPARE(panel->property("phoneNo").toString(), QString());
    QCOMPARE(panel->property("userNickName").toString(), QString());
    QCOMPARE(panel->property("userName").toString(), QString());

    QVERIFY(clickAvatar());
    QObject *login = openedDialog("LoginDialog");
    QVERIFY(login);
    for (const char *box : { "nameBox", "passwordBox", "phoneBox", "captchaBox", "smsBox" })
        QVERIFY2(textOf(login, box).isEmpty(), box);
    saveScreen(QStringLiteral("login_after_sign_out"));
    QVERIFY(x11_input::clickItem(child(login, "closeButton")));
    QTRY_VERIFY(!visible(login));
}

// A guest who signs up from the login dialog: once registered and signed
// in, neither dialog holds a password or a code, and the registration is
// closed.
void TestAccountEndToEnd::registrationForgetsTheSecrets()
{
    QCOMPARE(hub_->user_type(), 0);
    QVERIFY(clickAvatar());
    QObject *login = openedDialog("LoginDialog");
    QVERIFY(login);
    QVERIFY(x11_input::clickItem(child(login, "loginTab1")));
    QTRY_COMPARE(login->property("currentTab").toInt(), 1);
    QVERIFY(typeInto(fieldOf(login, "passwordBox"), QStringLiteral("left@pw12")));
    QVERIFY(x11_input::clickItem(child(login, "registerLink")));
    QObject *reg = openedDialog("RegisterDialog");
    QVERIFY(reg);
    QTRY_VERIFY(!visible(login));

    QVERIFY(typeInto(fieldOf(reg, "phoneBox"), QStringLiteral("13812345678")));
    QVERIFY(typeInto(fieldOf(reg, "captchaBox"), QStringLiteral("cd56")));
    QVERIFY(typeInto(fieldOf(reg, "smsBox"), QStringLiteral("246810")));
    QVERIFY(typeInto(fieldOf(reg, "nameBox"), QStringLiteral("bobby")));
    QVERIFY(typeInto(fieldOf(reg, "nickBox"), QStringLiteral("Bob")));
    QVERIFY(typeInto(fieldOf(reg, "passwordBox"), QStringLiteral("abc123@x")));
    QVERIFY(typeInto(fieldOf(reg, "confirmBox"), QStringLiteral("abc123@x")));

    backend_.answer("/api/register_userInfo", { 200, R"({"errorcode":0,"userToken":"tok-bob"})" });
    QVERIFY(x11_input::clickItem(child(reg, "registerButton")));
    QTRY_COMPARE_WITH_TIMEOUT(hub_->user_type(), 1, kWindowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visible(reg), kWindowTimeoutMs);
    for (const char *box : { "passwordBox", "confirmBox", "captchaBox", "smsBox" })
        QVERIFY2(textOf(reg, box).isEmpty(), box);
    for (const char *box : { "passwordBox", "captchaBox", "smsBox" })
        QVERIFY2(textOf(login, box).isEmpty(), box);
}

// A download, then a check that finds no update, then one that finds a
// newer version: each opening shows only its own state, and the update
// button starts a second download.
void TestAccountEndToEnd::updateDialogShowsOnlyItsNewState()
{
    std::string package(200000, '\0');
    for (std::size_t i = 0; i < package.size(); ++i)
        package[i] = FakeBackend::patternByte(i);
    const std::string md5
        = QCryptographicHash::hash(QByteArray::fromStdString(package), QCryptographicHash::Md5)
              .toHex()
              .toStdString();
    FakeBackend::Download download;
    download.body = package;
    backend_.serveDownload("/pkg/update.dmg", download);
    const std::string url = backend_.baseUrl() + "/pkg/update.dmg";
    const auto downloads = [this] {
        int n = 0;
        for (const auto &request : backend_.requests())
            n += request.path == "/pkg/update.dmg" ? 1 : 0;
        return n;
    };

    QVERIFY(navigate("nav_soft"));
    QTRY_COMPARE(qvariant_cast<QObject *>(screen_->property("pages"))->property("currentPath").toString(),
        QStringLiteral("/soft"));
    const auto check = [this] { return x11_input::clickItem(child(main_, "checkUpdateButton")); };

    backend_.answer("/api/check_version", { 200, versionReply(1, url, md5) });
    QVERIFY(check());
    QObject *update = openedDialog("UpdateDialog");
    QVERIFY(update);
    QVERIFY(!update->property("downloadVisible").toBool());
    const double freshValue = update->property("downloadValue").toDouble();
    QVERIFY(x11_input::clickItem(child(update, "updateButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!update->property("packagePath").toString().isEmpty(), kWindowTimeoutMs);
    QCOMPARE(downloads(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 1, kWindowTimeoutMs);
    QVERIFY(x11_input::clickItem(child(update, "closeButton")));
    QTRY_VERIFY(!visible(update));

    // No update: the headline alone, no line about the last download.
    backend_.answer("/api/check_version", { 200, versionReply(0, "", "") });
    QVERIFY(check());
    QCOMPARE(openedDialog("UpdateDialog"), update);
    QTRY_COMPARE(update->property("status").toInt(), 0);
    QVERIFY(!update->property("downloadVisible").toBool());
    QVERIFY(!child(update, "updateButton")->isVisible());
    saveScreen(QStringLiteral("update_none_after_download"));
    QVERIFY(x11_input::clickItem(child(update, "cancelButton")));
    QTRY_VERIFY(!visible(update));

    // A newer version again: the dialog as new, and a second download.
    backend_.answer("/api/check_version", { 200, versionReply(1, url, md5) });
    QVERIFY(check());
    QCOMPARE(openedDialog("UpdateDialog"), update);
    QTRY_COMPARE(update->property("status").toInt(), 1);
    QVERIFY(!update->property("downloadVisible").toBool());
    QCOMPARE(update->property("downloadValue").toDouble(), freshValue);
    QCOMPARE(update->property("downloadText").toString(),
        locale_ == QLatin1String("en_US") ? QStringLiteral("Downloading:") : QStringLiteral("下载中："));
    QVERIFY(!update->property("downloadFailed").toBool());
    QQuickItem *button = child(update, "updateButton");
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    saveScreen(QStringLiteral("update_again"));
    QVERIFY(x11_input::clickItem(button));
    QTRY_COMPARE_WITH_TIMEOUT(downloads(), 2, kWindowTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 2, kWindowTimeoutMs);
    QVERIFY(x11_input::clickItem(child(update, "closeButton")));
    QTRY_VERIFY(!visible(update));
}

// No X error anywhere; no binding loop in the main screen, the account
// dialogs, the user panel or the dialog window they are made of.
void TestAccountEndToEnd::outputHasNoXErrorOrBindingLoop()
{
    QCOMPARE(messagesContaining(QStringLiteral("XCB error")), QStringList());
    QCOMPARE(messagesContaining(QStringLiteral("BadWindow")), QStringList());
    QStringList loops;
    for (const QString &message : messagesContaining(QStringLiteral("Binding loop"))) {
        // The main screen's parts are documents under res/main/.
        for (const char *file : { "MainScreen.qml", "res/main/", "LoginDialog.qml", "RegisterDialog.qml",
                 "UserInfoDialog.qml", "DialogWindow.qml" })
            if (message.contains(QLatin1String(file)))
                loops << message;
    }
    QCOMPARE(loops, QStringList());
}

int main(int argc, char **argv)
{
    // The application's set-up, as the program's entry makes it.
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickWindow::setDefaultAlphaBuffer(true);
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestAccountEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_e2e.moc"
