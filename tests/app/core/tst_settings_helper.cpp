/*
 * Tests SettingsHelper, which keeps the program's settings in an INI file in the user's data
 * folder and pushes values through a function installed once with setPushFunction. recordPush
 * captures each push as (key, text, number) in g_pushes, which init clears, so cases compare the
 * exact sequence of pushes. init points HOME and the XDG data and config folders at a new
 * temporary home for each case. startSettings calls init with a fake argv whose first item decides
 * the settings file name and the program path used for autostart. Several cases read the INI file
 * with a separate QSettings to check what reached disk.
 */
#include "core/auto_start_entry.h"
#include "core/desktop_entry.h"
#include "core/settings_helper.h"

#include <pellaro/config_keys.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using Push = std::tuple<QString, QString, int>;
// recordPush appends here in call order, and tests clear the vector right before the calls whose
// pushes they compare.
std::vector<Push> g_pushes;

void recordPush(const char *key, const char *text, int number)
{
    g_pushes.emplace_back(QString::fromUtf8(key), QString::fromUtf8(text), number);
}

char *programName(const char *name)
{
    // The copies stay in a static vector for the whole run, because the returned pointers are
    // handed to init as argv entries.
    static std::vector<QByteArray> keep;
    keep.emplace_back(name);
    return keep.back().data();
}

} // namespace

// Every case runs on a data folder that does not exist yet, under a home of
// its own.
class SettingsHelperTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartWritesEveryDefaultAndPushesInOrder();
    void pushesNumbersAsNumbersAndTextsAsText_data();
    void pushesNumbersAsNumbersAndTextsAsText();
    void getReturnsStoredValuesConverted();
    void mapsAndListsRoundTrip();
    void fileIsNamedAfterTheProgram();
    void setCoinPushesCoinsThenResolution();
    void resolutionText_data();
    void resolutionText();
    void setConfigPassesTextAndNumber();
    void savedLocaleSeesAFailedWrite();
    void autoRunWritesAndRemovesTheEntry();
    void programFilePath_data();
    void programFilePath();
    void autoRunFindsABareNameThroughThePath();
    void searchEngines();
    void searchEngineHomePages_data();
    void searchEngineHomePages();
    void libraryKnowsItsSettingsByTheSharedNames_data();
    void libraryKnowsItsSettingsByTheSharedNames();

private:
    // The default path gives the settings file the name Pellaro.ini.
    std::unique_ptr<SettingsHelper> startSettings(const char *program = "/opt/bin/Pellaro");

    std::unique_ptr<QTemporaryDir> home_;
    // Folders of programs for the PATH cases, kept for the whole run.
    QTemporaryDir programs_;
};

// These names and XDG_DATA_HOME together form the data/Norvik/Pellaro folder that the cases
// expect. The push function is installed once for the whole run.
void SettingsHelperTest::initTestCase()
{
    QCoreApplication::setOrganizationName("Norvik");
    QCoreApplication::setApplicationName("Pellaro");
    SettingsHelper::setPushFunction(&recordPush);
}

void SettingsHelperTest::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", home_->path().toUtf8());
    qputenv("XDG_DATA_HOME", home_->filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_->filePath("config").toUtf8());
    g_pushes.clear();
}

void SettingsHelperTest::cleanup()
{
    home_.reset();
}

std::unique_ptr<SettingsHelper> SettingsHelperTest::startSettings(const char *program)
{
    // The second argv item is always -autostart; only argv[0] varies between cases.
    auto settings = std::make_unique<SettingsHelper>();
    char *argv[] = { programName(program), programName("-autostart") };
    settings->init(argv);
    return settings;
}

void SettingsHelperTest::firstStartWritesEveryDefaultAndPushesInOrder()
{
    const QString dataFolder = home_->filePath("data/Norvik/Pellaro");
    QVERIFY(!QFileInfo::exists(dataFolder));
    auto settings = startSettings();

    // On start, seven settings are pushed in a fixed order, led by the data folder with number 1.
    // Numeric settings push empty text with their value as the number, so voiceTransToIndex gives
    // 1. Text settings push number 0, and the hotkey list is joined with commas.
    const std::vector<Push> expected {
        { "appDataPath", dataFolder, 1 },
        { "voiceMode", "typing", 0 },
        { "voiceLangIndex", "", 0 },
        { "voicePunctuationSwitch", "on", 0 },
        { "voiceTransToIndex", "", 1 },
        { "voiceSearchIndex", "", 0 },
        { "huaCiTransSwitch", "off", 0 },
        { "ocrHotkey", "Ctrl,Shift,X", 0 },
    };
    QCOMPARE(g_pushes, expected);

    QCOMPARE(settings->appDataPath(), dataFolder);
    QCOMPARE(settings->getWavFilesPath(), dataFolder + "/WavFiles");
    QVERIFY(QFileInfo(dataFolder + "/WavFiles").isDir());

    // The file on disk, read by a store of its own, holds every setting.
    const QSettings onDisk(dataFolder + "/Pellaro.ini", QSettings::IniFormat);
    // There are nineteen defaults. Numbers are stored as text such as "0", while maps and the
    // hotkey list keep their types.
    const std::vector<std::pair<QString, QVariant>> defaults {
        { "darkMode", "0" },
        { "locale", "zh_CN" },
        { "voiceMode", "typing" },
        { "voicePunctuationSwitch", "on" },
        { "voiceTransCodeTo", "en" },
        { "voiceSearchIndex", "0" },
        { "huaCiTransSwitch", "off" },
        { "aiKeyTypeIndex", "0" },
        { "aiKeyOneUrlIndex", "0" },
        { "aiKeyOneUrlObj", QVariantMap {} },
        { "aiKeyOneAppIndex", "0" },
        { "aiKeyOneAppObj", QVariantMap {} },
        { "ocrHotkey", QStringList { "Ctrl", "Shift", "X" } },
        { "voiceLangIndex", "0" },
        { "voiceTransToIndex", "1" },
        { "huaCiTransCodeFromIndex", "1" },
        { "huaCiTransCodeToIndex", "0" },
        { "ocrTransCodeFromIndex", "1" },
        { "ocrTransCodeToIndex", "0" },
    };
    // Comparing the key count shows nothing beyond the defaults is written; appDataPath, for one,
    // is pushed but not stored.
    QCOMPARE(onDisk.allKeys().size(), static_cast<int>(defaults.size()));
    for (const auto &[key, value] : defaults)
        QCOMPARE(onDisk.value(key), value);

    // A second start finds the values and pushes the same.
    g_pushes.clear();
    auto again = startSettings();
    // The second start reads the values the first one stored and produces the identical push
    // sequence.
    QCOMPARE(g_pushes, expected);
}

void SettingsHelperTest::pushesNumbersAsNumbersAndTextsAsText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pushedText");
    QTest::addColumn<int>("pushedNumber");
    // Traces of the rows: a value that converts to an integer pushes empty text and that integer
    // ("2" gives 2). Other text pushes itself with number 1 on save. A map pushes empty text with
    // number 1.
    QTest::newRow("text") << "voiceMode" << QVariant("trans") << "trans" << 1;
    QTest::newRow("number as text") << "voiceSearchIndex" << QVariant("2") << "" << 2;
    QTest::newRow("number") << "voiceLangIndex" << QVariant(7) << "" << 7;
    QTest::newRow("negative number") << "darkMode" << QVariant(-1) << "" << -1;
    QTest::newRow("text with digits") << "locale" << QVariant("en_US") << "en_US" << 1;
    QTest::newRow("map") << "aiKeyOneUrlObj" << QVariant(QVariantMap { { "url", "https://a" } }) << "" << 1;
}

// save pushes with the flag 1; the next get pushes what was stored with 0.
void SettingsHelperTest::pushesNumbersAsNumbersAndTextsAsText()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, pushedText);
    QFETCH(int, pushedNumber);
    auto settings = startSettings();
    g_pushes.clear();
    settings->save(key, value);
    settings->get(key, QVariant());
    // A map gives empty text but is not a number, so its get push carries 0 rather than the save's
    // 1; text values also push 0 on get.
    const bool isNumber = pushedText.isEmpty() && value.userType() != QMetaType::QVariantMap;
    const std::vector<Push> expected { { key, pushedText, pushedNumber },
        { key, pushedText, isNumber ? pushedNumber : 0 } };
    QCOMPARE(g_pushes, expected);
}

void SettingsHelperTest::getReturnsStoredValuesConverted()
{
    auto settings = startSettings();
    settings->saveVoiceSearchIndex("2");
    QCOMPARE(settings->getVoiceSearchIndex(), 2);
    settings->saveVoiceLangIndex(5);
    QCOMPARE(settings->getVoiceLangIndex(), 5);
    // A non-numeric text read by an integer getter gives 0.
    settings->save("darkMode", "dark");
    QCOMPARE(settings->getDarkMode(), 0);
    settings->saveLocale("en_US");
    QCOMPARE(settings->getLocale(), QStringLiteral("en_US"));
    settings->saveVoiceTransCodeTo("ja");
    QCOMPARE(settings->getVoiceTransCodeTo(), QStringLiteral("ja"));
    // Defaults of keys never written come back and land in the store.
    QCOMPARE(settings->get("unknownKey", "fallback"), QVariant("fallback"));
    // sync flushes to disk before a separate QSettings reads the same file.
    settings->sync();
    QCOMPARE(QSettings(settings->settingsFilePath(), QSettings::IniFormat).value("unknownKey"),
        QVariant("fallback"));
}

void SettingsHelperTest::mapsAndListsRoundTrip()
{
    {
        // This helper is destroyed at the end of the block after sync, so the next start has to
        // read the non-empty map, the empty map and the list back from the file.
        auto settings = startSettings();
        settings->saveAikeyOneUrlObj(QVariantMap { { "name", "Docs" }, { "url", "https://docs.example" } });
        settings->saveAikeyOneAppObj(QVariantMap {});
        settings->saveOcrHotkey(QVariantList { "Alt", "O" });
        settings->sync();
    }
    auto settings = startSettings();
    QCOMPARE(
        settings->getkeyOneUrlObj().toMap().value("url").toString(), QStringLiteral("https://docs.example"));
    QCOMPARE(settings->getkeyOneAppObj().toMap(), QVariantMap {});
    // An empty stored map yields an empty url rather than a failure.
    QVERIFY(settings->getkeyOneAppObj().toMap().value("url").toString().isEmpty());
    QCOMPARE(settings->getOcrHotkey().toStringList(), (QStringList { "Alt", "O" }));
}

void SettingsHelperTest::fileIsNamedAfterTheProgram()
{
    auto first = startSettings("/opt/bin/Pellaro");
    first->saveVoiceMode("search");
    first->sync();
    QCOMPARE(QFileInfo(first->settingsFilePath()).fileName(), QStringLiteral("Pellaro.ini"));

    // Renamed program, new settings; only the last suffix is dropped.
    auto renamed = startSettings("./Pellaro.v2.bin");
    QCOMPARE(QFileInfo(renamed->settingsFilePath()).fileName(), QStringLiteral("Pellaro.v2.ini"));
    QCOMPARE(renamed->getVoiceMode(), QStringLiteral("typing"));
}

void SettingsHelperTest::setCoinPushesCoinsThenResolution()
{
    auto settings = startSettings();
    g_pushes.clear();
    // setCoin pushes the gold count and then the silver count as numbers, then the primary
    // screen's resolution as text built by resolutionText.
    settings->setCoin(5, 3);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    const std::vector<Push> expected {
        { "goldCoin", "", 5 },
        { "silverCoin", "", 3 },
        { "resolution", SettingsHelper::resolutionText(screen->geometry().size(), screen->devicePixelRatio()),
            0 },
    };
    QCOMPARE(g_pushes, expected);
    // The offscreen screen: 800 by 600 at ratio 1.
    QCOMPARE(std::get<1>(g_pushes.back()), QStringLiteral("800*600"));
    // Coins are not settings.
    settings->sync();
    // Coins are pushed only and are never written to the settings file.
    QVERIFY(!QSettings(settings->settingsFilePath(), QSettings::IniFormat).contains("goldCoin"));
}

void SettingsHelperTest::resolutionText_data()
{
    // Each side is multiplied by the ratio and printed with six significant digits. 1280 and 720
    // at 1.25 give 1600 and 900, and 1234567 becomes 1.23457e+06.
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("expected");
    QTest::newRow("retina") << QSizeF(1440, 900) << 2.0 << "2880*1800";
    QTest::newRow("plain") << QSizeF(1920, 1080) << 1.0 << "1920*1080";
    QTest::newRow("fractional") << QSizeF(1280, 720) << 1.25 << "1600*900";
    QTest::newRow("seven digits") << QSizeF(1234567, 10) << 1.0 << "1.23457e+06*10";
}

void SettingsHelperTest::resolutionText()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    QCOMPARE(SettingsHelper::resolutionText(size, ratio), expected);
}

void SettingsHelperTest::setConfigPassesTextAndNumber()
{
    // setConfig is static and needs no SettingsHelper; left out, the number defaults to 0.
    SettingsHelper::setConfig("languageList", "[{\"name\":\"中文\"}]");
    SettingsHelper::setConfig("k", "v", 9);
    const std::vector<Push> expected { { "languageList", "[{\"name\":\"中文\"}]", 0 }, { "k", "v", 9 } };
    QCOMPARE(g_pushes, expected);
}

// savedLocale reports what the file holds, while getLocale answers from memory. With a folder
// standing where Broken.ini belongs, the write fails: getLocale still gives en_US and savedLocale
// gives the default zh_CN.
void SettingsHelperTest::savedLocaleSeesAFailedWrite()
{
    {
        auto settings = startSettings();
        settings->saveLocale("en_US");
        QCOMPARE(settings->savedLocale(), QStringLiteral("en_US"));
    }
    // A settings file that cannot be written (here: a folder in its place).
    QVERIFY(QDir().mkpath(home_->filePath("data/Norvik/Pellaro/Broken.ini")));
    auto settings = startSettings("/opt/bin/Broken");
    settings->saveLocale("en_US");
    QCOMPARE(settings->getLocale(), QStringLiteral("en_US"));
    QCOMPARE(settings->savedLocale(), QStringLiteral("zh_CN"));
}

// setAutoRun(true) writes autostart/Pellaro.desktop under XDG_CONFIG_HOME with argv[0] and
// -autostart as the command, and setAutoRun(false) deletes that file again.
void SettingsHelperTest::autoRunWritesAndRemovesTheEntry()
{
    auto settings = startSettings("/opt/bin/Pellaro");
    const QString entry = home_->filePath("config/autostart/Pellaro.desktop");
    QVERIFY(!settings->isAutoRun());
    settings->setAutoRun(true);
    QVERIFY(settings->isAutoRun());
    const auto written = DesktopEntry::load(entry);
    QVERIFY(written.has_value());
    QCOMPARE(DesktopEntry::splitExec(written->exec), (QStringList { "/opt/bin/Pellaro", "-autostart" }));
    settings->setAutoRun(false);
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!settings->isAutoRun());
}

namespace {

// Creates the parent folders, writes a shell line, and sets owner-only read and write, adding the
// owner execute bit when asked. It returns false at the first step that fails.
bool makeFile(const QString &path, bool executable)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n");
    file.close();
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return file.setPermissions(executable ? readWrite | QFileDevice::ExeOwner : readWrite);
}

} // namespace

// Four folders stand for PATH entries: one empty, one whose pellaro lacks the execute bit, and two
// holding executables. The search must therefore skip non-executable files and take the first
// match in folder order.
void SettingsHelperTest::programFilePath_data()
{
    QVERIFY(programs_.isValid());
    const QString empty = programs_.filePath("empty");
    const QString plain = programs_.filePath("plain");
    const QString first = programs_.filePath("first");
    const QString second = programs_.filePath("second");
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(makeFile(plain + "/pellaro", false)); // not executable
    QVERIFY(makeFile(first + "/pellaro", true));
    QVERIFY(makeFile(second + "/pellaro", true));
    QVERIFY(makeFile(second + "/other", true));

    QTest::addColumn<QString>("argv0");
    QTest::addColumn<QString>("currentFolder");
    QTest::addColumn<QStringList>("searchFolders");
    QTest::addColumn<QString>("expected");
    const QStringList path { empty, plain, first, second };
    const QString here = QStringLiteral("/home/u");
    // An absolute path is returned as given, and its ../ is not cleaned away.
    QTest::newRow("absolute as is") << "/opt/bin/../bin/pellaro" << here << path << "/opt/bin/../bin/pellaro";
    QTest::newRow("dot slash against the folder") << "./pellaro" << here << path << here + "/pellaro";
    QTest::newRow("folder against the folder") << "bin/pellaro" << here << path << here + "/bin/pellaro";
    // A relative path containing a slash is joined to the current folder and cleaned:
    // ../opt/pellaro against /home/u gives /home/opt/pellaro.
    QTest::newRow("parent folder") << "../opt/pellaro" << here << path << "/home/opt/pellaro";
    QTest::newRow("bare name: first executable") << "pellaro" << here << path << first + "/pellaro";
    QTest::newRow("bare name: later folder") << "other" << here << path << second + "/other";
    QTest::newRow("bare name nowhere") << "missing" << here << path << QString();
    QTest::newRow("bare name, plain file only")
        << "pellaro" << here << QStringList { empty, plain } << QString();
    // With an empty search list even sh is not found, because only the folders passed in are
    // searched, not the process's own PATH.
    QTest::newRow("bare name, no PATH") << "sh" << here << QStringList {} << QString();
    QTest::newRow("nothing") << "" << here << path << QString();
}

void SettingsHelperTest::programFilePath()
{
    QFETCH(QString, argv0);
    QFETCH(QString, currentFolder);
    QFETCH(QStringList, searchFolders);
    QFETCH(QString, expected);
    QCOMPARE(SettingsHelper::programFilePath(argv0, currentFolder, searchFolders), expected);
}

// Started by its bare name, the program finds itself through the PATH, not in
// the folder it was started from.
void SettingsHelperTest::autoRunFindsABareNameThroughThePath()
{
    const QString program = home_->filePath("bin/Pellaro");
    QVERIFY(makeFile(program, true));
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is restored right after start, so the bare name has to be resolved during init.
    qputenv("PATH", home_->filePath("bin").toUtf8());
    auto settings = startSettings("Pellaro");
    qputenv("PATH", oldPath);

    settings->setAutoRun(true);
    QVERIFY(settings->isAutoRun());
    const auto written = DesktopEntry::load(home_->filePath("config/autostart/Pellaro.desktop"));
    QVERIFY(written.has_value());
    QCOMPARE(DesktopEntry::splitExec(written->exec), (QStringList { program, "-autostart" }));
    // Still the same program once the process is elsewhere.
    const QString oldFolder = QDir::currentPath();
    // Moving the current folder would break a path resolved against it; isAutoRun still matches
    // because the stored path is absolute.
    QVERIFY(QDir::setCurrent(home_->path()));
    const bool stillOn = settings->isAutoRun();
    QVERIFY(QDir::setCurrent(oldFolder));
    QVERIFY(stillOn);
}

void SettingsHelperTest::searchEngines()
{
    // The helper here is never given init, yet the search map is filled: keys 0 to 2, each an
    // https URL without a trailing slash.
    SettingsHelper settings;
    const QVariantMap engines = settings.getVoiceSearchUrlMap();
    QCOMPARE(engines.keys(), (QStringList { "0", "1", "2" }));
    for (const QVariant &url : engines) {
        QVERIFY(url.toString().startsWith("https://"));
        QVERIFY(!url.toString().endsWith('/'));
    }
}

// The home page of each engine is the site the AI page names it after.
void SettingsHelperTest::searchEngineHomePages_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("home");
    QTest::newRow("0 Baidu") << "0"
                             << "https://www.baidu.com";
    QTest::newRow("1 Bing") << "1"
                            << "https://www.bing.com";
    QTest::newRow("2 Google") << "2"
                              << "https://www.google.com";
}

void SettingsHelperTest::searchEngineHomePages()
{
    QFETCH(QString, engine);
    QFETCH(QString, home);
    SettingsHelper settings;
    QCOMPARE(settings.getVoiceSearchUrlMap().value(engine).toString(), home);
}

void SettingsHelperTest::libraryKnowsItsSettingsByTheSharedNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("known");
    // Each key the settings write or push is marked with whether pellaro::config_key::all lists
    // it. Pushed keys and the index and switch settings are known, while darkMode,
    // voiceTransCodeTo, the aiKey entries and ocrHotkey are not.
    const std::pair<const char *, bool> rows[] = { { "darkMode", false }, { "locale", true },
        { "voiceMode", true }, { "voicePunctuationSwitch", true }, { "voiceTransCodeTo", false },
        { "voiceSearchIndex", true }, { "huaCiTransSwitch", true }, { "aiKeyTypeIndex", false },
        { "aiKeyOneUrlIndex", false }, { "aiKeyOneUrlObj", false }, { "aiKeyOneAppIndex", false },
        { "aiKeyOneAppObj", false }, { "ocrHotkey", false }, { "voiceLangIndex", true },
        { "voiceTransToIndex", true }, { "huaCiTransCodeFromIndex", true }, { "huaCiTransCodeToIndex", true },
        { "ocrTransCodeFromIndex", true }, { "ocrTransCodeToIndex", true }, { "appDataPath", true },
        { "goldCoin", true }, { "silverCoin", true }, { "resolution", true }, { "languageList", true } };
    for (const auto &[key, known] : rows)
        QTest::newRow(key) << QString::fromLatin1(key) << known;
}

// Every key the settings push is spelt from pellaro/config_keys.h when the
// library knows it; this table, from the settings' own list, holds the names.
void SettingsHelperTest::libraryKnowsItsSettingsByTheSharedNames()
{
    QFETCH(QString, key);
    QFETCH(bool, known);
    const std::string name = key.toStdString();
    const auto &all = pellaro::config_key::all;
    // The key is searched as a std::string, so the entries of all must compare equal with
    // std::string.
    QCOMPARE(std::find(std::begin(all), std::end(all), name) != std::end(all), known);
}

// QTEST_MAIN creates a GUI application, which gives setCoin and its check a primary screen to
// read.
QTEST_MAIN(SettingsHelperTest)
#include "tst_settings_helper.moc"
