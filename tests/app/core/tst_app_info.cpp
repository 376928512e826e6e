/*
 * Tests AppInfo against settings kept in a temporary home. It checks that the saved locale decides
 * which translator is loaded, that setters signal only real changes, and how installed
 * applications are listed from .desktop fixtures under the XDG folders. It also checks how
 * setWindowInfo applies the static window hook. initTestCase must run first: it points HOME at the
 * temporary folder and initialises the SettingsHelper singleton that the later tests save locales
 * into. The tests also change XDG_DATA_HOME and XDG_DATA_DIRS, each setting them for itself.
 */
#include "core/app_info.h"
#include "core/settings_helper.h"
#include "platform/desktop_functions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A push function that ignores its arguments, installed before the settings are initialised.
void ignorePush(const char *, const char *, int) { }

// The hook appends each window it is given here, so a test can see whether and with what it was
// called.
std::vector<QWindow *> g_hooked;

void recordWindow(QWindow *window)
{
    g_hooked.push_back(window);
}

// The fixture root comes from a build definition.
const QString kFixtures = QStringLiteral(PELLARO_FIXTURES "/xdg");

} // namespace

class AppInfoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void translatesInTheSavedLocale_data();
    void translatesInTheSavedLocale();
    void writesEmitOnlyOnChange();
    void listsInstalledApplications();
    void listsApplicationsInTheRunningLanguage_data();
    void listsApplicationsInTheRunningLanguage();
    void setWindowInfoAppliesTheWindowHook();
    void windowHookRaisesTheWindowLevel();

private:
    // The folder lives as long as the test object, so HOME stays valid for every test.
    QTemporaryDir home_;
};

void AppInfoTest::initTestCase()
{
    QVERIFY(home_.isValid());
    // Both are set before SettingsHelper is initialised, so what the tests write lands in the
    // temporary home.
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    QCoreApplication::setOrganizationName("Norvik");
    QCoreApplication::setApplicationName("Pellaro");
    SettingsHelper::setPushFunction(&ignorePush);
    char program[] = "Pellaro";
    // init takes a writable argv, hence the char array rather than a string literal.
    char *argv[] = { program };
    SettingsHelper::Instance()->init(argv);
}

void AppInfoTest::translatesInTheSavedLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("openMain");
    QTest::addColumn<QString>("hotkeyError");
    QTest::newRow("English") << "en_US" << true << "Open Tobrin"
                             << "Failed to register %1. Error: %2";
    QTest::newRow("Chinese") << "zh_CN" << true << "打开主页"
                             << "Failed to register %1. Error: %2";
    // No translation for it: the source texts show; the locale is set all the same.
    QTest::newRow("other") << "de_DE" << false << "打开主页"
                           << "Failed to register %1. Error: %2";
}

void AppInfoTest::translatesInTheSavedLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, loaded);
    QFETCH(QString, openMain);
    QFETCH(QString, hotkeyError);
    SettingsHelper::Instance()->saveLocale(locale);
    {
        AppInfo info;
        QCOMPARE(info.locale(), locale);
        QCOMPARE(info.version(), QStringLiteral("1.7.4"));
        QQmlEngine engine;
        // init loads the translator for the saved locale and sets the engine's base URL.
        info.init(&engine);
        QCOMPARE(info.translatorLoaded(), loaded);
        QCOMPARE(engine.baseUrl(), QUrl("qrc:/qt/qml/Tobrin/"));
        QCOMPARE(QLocale().name(), locale);
        // The source text is Chinese; only the English translator replaces it, while the hotkey
        // message reads the same in every row.
        QCOMPARE(QCoreApplication::translate("MainWindow", "打开主页"), openMain);
        QCOMPARE(QCoreApplication::translate("QHotkey", "Failed to register %1. Error: %2"), hotkeyError);
    }
    // The translator goes with its owner.
    QCOMPARE(QCoreApplication::translate("MainWindow", "打开主页"), QStringLiteral("打开主页"));
}

void AppInfoTest::writesEmitOnlyOnChange()
{
    SettingsHelper::Instance()->saveLocale("zh_CN");
    AppInfo info;
    info.initTranslator();
    // The list is in this fixed order whatever locale is saved.
    QCOMPARE(info.locales(), (QStringList { "zh_CN", "en_US" }));
    QVERIFY(info.locales_anias().isEmpty());
    QVERIFY(!info.debugMode());

    QSignalSpy localeSpy(&info, &AppInfo::localeChanged);
    // Repeating the same value emits nothing, so two calls give one signal.
    info.setLocale("en_US");
    info.setLocale("en_US");
    QCOMPARE(localeSpy.count(), 1);
    // Only the property changes; the language in use stays until the next start.
    QCOMPARE(QCoreApplication::translate("MainWindow", "打开主页"), QStringLiteral("打开主页"));

    QSignalSpy tableSpy(&info, &AppInfo::recg_Lang_listChanged);
    const QVariantList table { QVariantMap { { "name", "中文" }, { "code", "zh_cn" } } };
    info.setRecg_Lang_list(table);
    info.setRecg_Lang_list(table);
    QCOMPARE(tableSpy.count(), 1);

    QSignalSpy debugSpy(&info, &AppInfo::debugModeChanged);
    // false is already the value, so only the change to true signals.
    info.setDebugMode(false);
    info.setDebugMode(true);
    QCOMPARE(debugSpy.count(), 1);
}

void AppInfoTest::listsInstalledApplications()
{
    qputenv("XDG_DATA_HOME", (kFixtures + "/user").toUtf8());
    qputenv("XDG_DATA_DIRS", (kFixtures + "/system").toUtf8());
    AppInfo info;
    // The user folder and the system folder together give three entries; visitUrl holds the path
    // of the .desktop file.
    const QVariantList apps = info.allAppInstallName();
    QCOMPARE(apps.size(), 3);
    QCOMPARE(apps.first().toMap().value("name").toString(), QStringLiteral("alpha Browser"));
    QCOMPARE(apps.first().toMap().value("visitUrl").toString(),
        kFixtures + "/system/applications/browser.desktop");

    // The second list is read once and kept.
    QCOMPARE(info.allAppInstallName2(), apps);
    qputenv("XDG_DATA_DIRS", (kFixtures + "/missing").toUtf8());
    // With the system folder gone, only the user's entry is left, but the second list still
    // returns its first reading.
    QCOMPARE(info.allAppInstallName().size(), 1);
    QCOMPARE(info.allAppInstallName2(), apps);
}

void AppInfoTest::listsApplicationsInTheRunningLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("assistant");
    QTest::newRow("Chinese") << "zh_CN"
                             << "Qt 5 助手";
    QTest::newRow("English") << "en_US"
                             << "Qt 5 Assistant";
}

// The entry's name for the language of the user interface, as a launcher
// shows it.
void AppInfoTest::listsApplicationsInTheRunningLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, assistant);
    // The user folder points nowhere, so only the localised fixtures are listed.
    qputenv("XDG_DATA_HOME", (kFixtures + "/missing").toUtf8());
    qputenv("XDG_DATA_DIRS", (kFixtures + "/localised").toUtf8());
    SettingsHelper::Instance()->saveLocale(locale);
    AppInfo info;
    // The translator set here decides which localised name of each entry is shown.
    info.initTranslator();
    QStringList names;
    for (const QVariant &app : info.allAppInstallName())
        names << app.toMap().value("name").toString();
    QVERIFY2(names.contains(assistant), qPrintable(names.join(", ")));
    // On a fresh AppInfo the kept list is read at its first call, so it matches the live one.
    QCOMPARE(info.allAppInstallName2(), info.allAppInstallName());
}

void AppInfoTest::setWindowInfoAppliesTheWindowHook()
{
    QQuickWindow window;
    g_hooked.clear();

    // Without a hook only the colour changes.
    AppInfo::setWindowHook(nullptr);
    // With no hook set, setWindowInfo only makes the window's colour transparent.
    AppInfo::Instance()->setWindowInfo(&window);
    QCOMPARE(window.color(), QColor(Qt::transparent));
    QVERIFY(g_hooked.empty());

    AppInfo::setWindowHook(&recordWindow);
    AppInfo::Instance()->setWindowInfo(&window);
    // A null window does not reach the hook, so only one call is recorded.
    AppInfo::Instance()->setWindowInfo(nullptr);
    // The hook is static and AppInfo::Instance is shared, so it is cleared before later tests run.
    AppInfo::setWindowHook(nullptr);
    QCOMPARE(g_hooked, std::vector<QWindow *> { &window });
}

// The hook the program installs keeps the window above ordinary windows and
// taking the mouse.
void AppInfoTest::windowHookRaisesTheWindowLevel()
{
    QQuickWindow window;
    window.setFlag(Qt::WindowTransparentForInput, true);
    AppInfo::setWindowHook(&pellaro::platform::setMacTranslucentBackground);
    AppInfo::Instance()->setWindowInfo(&window);
    AppInfo::setWindowHook(nullptr);
    // The installed hook makes the window stay on top and clears the flag that let input pass
    // through it.
    QVERIFY(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window.flags().testFlag(Qt::WindowTransparentForInput));
}

QTEST_MAIN(AppInfoTest)
#include "tst_app_info.moc"
