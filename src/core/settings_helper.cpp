/*
 * Keeps the user's settings in an INI file named after the program, and mirrors each read and
 * write into the library's configuration through a replaceable push function. init() must run
 * first: it resolves the program file, opens the store, pushes the data folder and several current
 * values, and fills in missing defaults. Typed accessors call save(), which stores and pushes with
 * flag 1, or get(), which reads (writing the default when absent) and pushes with flag 0.
 * Auto-start is delegated to AutoStartEntry, built for each call from the resolved program file.
 */
#include "core/settings_helper.h"

#include <pellaro/biz.h>
#include <pellaro/config_keys.h>

#include "core/auto_start_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSizeF>
#include <QStandardPaths>

namespace {

namespace config_key = pellaro::config_key;

QString keyName(const char *key)
{
    return QString::fromLatin1(key);
}

// The settings keys.  Those the library knows are spelt once, in
// pellaro/config_keys.h; the others it ignores when they are pushed.
const QString kDarkMode = QStringLiteral("darkMode");
const QString kLocale = keyName(config_key::locale);
const QString kVoiceMode = keyName(config_key::voiceMode);
const QString kVoicePunctuationSwitch = keyName(config_key::voicePunctuationSwitch);
const QString kVoiceTransCodeTo = QStringLiteral("voiceTransCodeTo");
const QString kVoiceSearchIndex = keyName(config_key::voiceSearchIndex);
const QString kHuaCiTransSwitch = keyName(config_key::huaCiTransSwitch);
const QString kAiKeyTypeIndex = QStringLiteral("aiKeyTypeIndex");
const QString kAiKeyOneUrlIndex = QStringLiteral("aiKeyOneUrlIndex");
const QString kAiKeyOneUrlObj = QStringLiteral("aiKeyOneUrlObj");
const QString kAiKeyOneAppIndex = QStringLiteral("aiKeyOneAppIndex");
const QString kAiKeyOneAppObj = QStringLiteral("aiKeyOneAppObj");
const QString kOcrHotkey = QStringLiteral("ocrHotkey");
const QString kVoiceLangIndex = keyName(config_key::voiceLangIndex);
const QString kVoiceTransToIndex = keyName(config_key::voiceTransToIndex);
const QString kHuaCiTransCodeFromIndex = keyName(config_key::huaCiTransCodeFromIndex);
const QString kHuaCiTransCodeToIndex = keyName(config_key::huaCiTransCodeToIndex);
const QString kOcrTransCodeFromIndex = keyName(config_key::ocrTransCodeFromIndex);
const QString kOcrTransCodeToIndex = keyName(config_key::ocrTransCodeToIndex);

// Holds a reference to one of the key constants above, which must outlive the table.
struct Setting {
    const QString &key;
    QVariant defaultValue;
};

// Every setting with its default, in the order of the settings table.
const std::vector<Setting> &settingsTable()
{
    static const std::vector<Setting> table {
        { kDarkMode, 0 },
        { kLocale, QStringLiteral("zh_CN") },
        { kVoiceMode, QStringLiteral("typing") },
        { kVoicePunctuationSwitch, QStringLiteral("on") },
        { kVoiceTransCodeTo, QStringLiteral("en") },
        { kVoiceSearchIndex, QStringLiteral("0") },
        { kHuaCiTransSwitch, QStringLiteral("off") },
        { kAiKeyTypeIndex, 0 },
        { kAiKeyOneUrlIndex, 0 },
        { kAiKeyOneUrlObj, QVariantMap {} },
        { kAiKeyOneAppIndex, 0 },
        { kAiKeyOneAppObj, QVariantMap {} },
        { kOcrHotkey, QStringList { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("X") } },
        { kVoiceLangIndex, QStringLiteral("0") },
        { kVoiceTransToIndex, QStringLiteral("1") },
        { kHuaCiTransCodeFromIndex, QStringLiteral("1") },
        { kHuaCiTransCodeToIndex, QStringLiteral("0") },
        { kOcrTransCodeFromIndex, QStringLiteral("1") },
        { kOcrTransCodeToIndex, QStringLiteral("0") },
    };
    return table;
}

QVariant defaultOf(const QString &key)
{
    for (const Setting &s : settingsTable())
        if (s.key == key)
            return s.defaultValue;
    // A key missing from the table gives an invalid QVariant.
    return {};
}

// Every push goes through this pointer; setPushFunction(nullptr) restores the library function.
SettingsHelper::PushFunction g_push = &BizSetConfig;

} // namespace

SettingsHelper::SettingsHelper(QObject *parent)
    : QObject(parent)
{
}

SettingsHelper::~SettingsHelper() = default;

SettingsHelper *SettingsHelper::Instance()
{
    // Deliberately never destroyed: see the declaration.
    static SettingsHelper *const instance = std::make_unique<SettingsHelper>().release();
    return instance;
}

void SettingsHelper::setPushFunction(PushFunction push)
{
    g_push = push != nullptr ? push : &BizSetConfig;
}

void SettingsHelper::init(std::span<char *const> argv)
{
    programPath_ = !argv.empty() && argv[0] != nullptr ? QString::fromUtf8(argv[0]) : QString();
    // Resolved against the current folder and PATH here, so a later change of working folder does
    // not move the auto-start target.
    programFile_ = programFilePath(programPath_, QDir::currentPath(),
        qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    appDataPath_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Before this line store_ is null, and save() and get() only push.
    store_ = std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);

    // With its parents: on a first run the data folder itself does not exist
    // yet, and a recording into a missing folder would be lost.
    QDir().mkpath(getWavFilesPath());

    // The data folder is pushed with flag 1, as save() does.
    setConfig(keyName(config_key::appDataPath), appDataPath_, 1);
    // Each getter pushes its current value and stores its default when the key is absent.
    getVoiceMode();
    getVoiceLangIndex();
    getVoicePunctuationSwitch();
    getVoiceTransToIndex();
    getVoiceSearchIndex();
    getHuaCiTransSwitch();
    getOcrHotkey();

    // Runs after the getters, so only the keys they did not read are added here.
    writeMissingDefaults();
    sync();
}

void SettingsHelper::writeMissingDefaults()
{
    // So that a user finds every setting in the file after the first start.
    // Not pushed: the library learns each value when it is first read.
    for (const Setting &s : settingsTable())
        if (!store_->contains(s.key))
            store_->setValue(s.key, s.defaultValue);
}

QString SettingsHelper::settingsFilePath() const
{
    // For the program "/usr/bin/app" this gives "<data folder>/app.ini".
    return appDataPath_ + QLatin1Char('/') + QFileInfo(programPath_).completeBaseName()
        + QStringLiteral(".ini");
}

QString SettingsHelper::getWavFilesPath() const
{
    return appDataPath_ + QStringLiteral("/WavFiles");
}

void SettingsHelper::sync()
{
    if (store_)
        store_->sync();
}

void SettingsHelper::push(const QString &key, const QVariant &value, int flag)
{
    bool isNumber = false;
    // Any value that converts to an int goes as a number with empty text, and the flag is not
    // passed on. "0" goes as 0, while "zh_CN" goes as text with the flag.
    const int number = value.toInt(&isNumber);
    if (isNumber) {
        setConfig(key, QString(), number);
        return;
    }
    // A list is joined with commas, so the default hotkey goes as "Ctrl,Shift,X". A map converts
    // to an empty text.
    const QString text = value.userType() == QMetaType::QStringList
        ? value.toStringList().join(QLatin1Char(','))
        : value.toString();
    setConfig(key, text, flag);
}

void SettingsHelper::save(const QString &key, const QVariant &value)
{
    if (store_)
        store_->setValue(key, value);
    push(key, value, 1);
}

QVariant SettingsHelper::get(const QString &key, const QVariant &defaultValue)
{
    QVariant value;
    if (store_) {
        value = store_->value(key);
        // An absent key gets the default written, then re-read, so the stored form is what gets
        // pushed.
        if (!value.isValid()) {
            store_->setValue(key, defaultValue);
            value = store_->value(key);
        }
    }
    // The raw stored value is pushed. The caller gets the default instead when that value is
    // invalid or null, for instance with no store.
    push(key, value, 0);
    return value.isValid() && !value.isNull() ? value : defaultValue;
}

void SettingsHelper::setConfig(const QString &key, const QString &data, int data2)
{
    const QByteArray k = key.toUtf8();
    // The byte arrays live until the push returns, so both pointers stay valid during the call.
    const QByteArray d = data.toUtf8();
    g_push(k.constData(), d.constData(), data2);
}

void SettingsHelper::setConfig(const QString &key, const QString &data)
{
    setConfig(key, data, 0);
}

QString SettingsHelper::resolutionText(const QSizeF &logicalSize, qreal devicePixelRatio)
{
    // A logical 1280×720 screen at ratio 1.5 gives "1920*1080".
    return QString::number(logicalSize.width() * devicePixelRatio, 'g', 6) + QLatin1Char('*')
        + QString::number(logicalSize.height() * devicePixelRatio, 'g', 6);
}

void SettingsHelper::setCoin(int g, int s)
{
    setConfig(keyName(config_key::goldCoin), QString(), g);
    setConfig(keyName(config_key::silverCoin), QString(), s);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the coins are still pushed, but no resolution is.
    if (screen == nullptr)
        return;
    setConfig(keyName(config_key::resolution),
        resolutionText(screen->geometry().size(), screen->devicePixelRatio()), 0);
}

QString SettingsHelper::programFilePath(
    const QString &argv0, const QString &currentFolder, const QStringList &searchFolders)
{
    // "/opt/app" is returned as given, and an empty argv0 gives an empty path.
    if (argv0.isEmpty() || QDir::isAbsolutePath(argv0))
        return argv0;
    if (argv0.contains(QLatin1Char('/')))
        return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argv0));
    // An empty list would make findExecutable search the PATH of this process.
    if (searchFolders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(argv0, searchFolders);
}

QString SettingsHelper::autoStartProgram() const
{
    // A bare name the PATH does not hold (the program was started some other
    // way): the running program's own file.
    if (programFile_.isEmpty() && QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return programFile_;
}

void SettingsHelper::setAutoRun(bool check)
{
    // A fresh AutoStartEntry per call: nothing about auto-start is cached in this object.
    AutoStartEntry(AutoStartEntry::defaultFilePath(), autoStartProgram()).setEnabled(check);
}

bool SettingsHelper::isAutoRun()
{
    return AutoStartEntry(AutoStartEntry::defaultFilePath(), autoStartProgram()).isEnabled();
}

QString SettingsHelper::savedLocale()
{
    sync();
    // Read from the file itself: every QSettings on the same file in this
    // process shares one cache, which holds the value even when writing failed.
    QFile file(settingsFilePath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Keys before any group header count as top level, as do those under "[General]". Other
        // groups are skipped.
        bool topLevel = true;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                topLevel = line == QLatin1String("[General]");
                continue;
            }
            const auto eq = line.indexOf(QLatin1Char('='));
            if (topLevel && eq > 0 && line.left(eq).trimmed() == kLocale) {
                QString value = line.mid(eq + 1).trimmed();
                // 'locale="en_US"' gives en_US. A missing file or key gives the table default
                // "zh_CN".
                if (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
                    && value.endsWith(QLatin1Char('"')))
                    value = value.mid(1, value.size() - 2);
                return value;
            }
        }
    }
    return defaultOf(kLocale).toString();
}

QVariantMap SettingsHelper::getVoiceSearchUrlMap()
{
    // The keys are the text indexes "0" to "2", the same form as the stored voice search index.
    return { { QStringLiteral("0"), QStringLiteral("https://www.baidu.com") },
        { QStringLiteral("1"), QStringLiteral("https://www.bing.com") },
        { QStringLiteral("2"), QStringLiteral("https://www.google.com") } };
}

// The typed pairs: integers and texts stored unchanged, maps and lists
// converted on the way in and returned as read.
#define PELLARO_INT_SETTING(saveName, getName, key)                                                          \
    void SettingsHelper::saveName(int value)                                                                 \
    {                                                                                                        \
        save(key, value);                                                                                    \
    }                                                                                                        \
    int SettingsHelper::getName()                                                                            \
    {                                                                                                        \
        return get(key, defaultOf(key)).toInt();                                                             \
    }
// Each use below defines one save/get pair for its key, with the default taken from the table.
#define PELLARO_TEXT_SETTING(saveName, getName, key)                                                         \
    void SettingsHelper::saveName(const QString &value)                                                      \
    {                                                                                                        \
        save(key, value);                                                                                    \
    }                                                                                                        \
    QString SettingsHelper::getName()                                                                        \
    {                                                                                                        \
        return get(key, defaultOf(key)).toString();                                                          \
    }

PELLARO_INT_SETTING(saveDarkMode, getDarkMode, kDarkMode)
PELLARO_TEXT_SETTING(saveLocale, getLocale, kLocale)
PELLARO_TEXT_SETTING(saveVoiceMode, getVoiceMode, kVoiceMode)
PELLARO_TEXT_SETTING(saveVoicePunctuationSwitch, getVoicePunctuationSwitch, kVoicePunctuationSwitch)
PELLARO_TEXT_SETTING(saveVoiceTransCodeTo, getVoiceTransCodeTo, kVoiceTransCodeTo)
PELLARO_TEXT_SETTING(saveHuaCiTransSwitch, getHuaCiTransSwitch, kHuaCiTransSwitch)
PELLARO_INT_SETTING(saveAikeyTypeIndex, getAikeyTypeIndex, kAiKeyTypeIndex)
PELLARO_INT_SETTING(saveAikeyOneUrlIndex, getAikeyOneUrlIndex, kAiKeyOneUrlIndex)
PELLARO_INT_SETTING(saveAikeyOneAppIndex, getAikeyOneAppIndex, kAiKeyOneAppIndex)
PELLARO_INT_SETTING(saveVoiceLangIndex, getVoiceLangIndex, kVoiceLangIndex)
PELLARO_INT_SETTING(saveVoiceTransToIndex, getVoiceTransToIndex, kVoiceTransToIndex)
PELLARO_INT_SETTING(saveHuaCiTransCodeFromIndex, getHuaCiTransCodeFromIndex, kHuaCiTransCodeFromIndex)
PELLARO_INT_SETTING(saveHuaCiTransCodeToIndex, getHuaCiTransCodeToIndex, kHuaCiTransCodeToIndex)
PELLARO_INT_SETTING(saveOcrTransCodeFromIndex, getOcrTransCodeFromIndex, kOcrTransCodeFromIndex)
PELLARO_INT_SETTING(saveOcrTransCodeToIndex, getOcrTransCodeToIndex, kOcrTransCodeToIndex)

#undef PELLARO_INT_SETTING
#undef PELLARO_TEXT_SETTING

void SettingsHelper::saveVoiceSearchIndex(const QString &value)
{
    // Stored as text, while getVoiceSearchIndex converts it: "2" is read back as 2.
    save(kVoiceSearchIndex, value);
}

int SettingsHelper::getVoiceSearchIndex()
{
    return get(kVoiceSearchIndex, defaultOf(kVoiceSearchIndex)).toInt();
}

void SettingsHelper::saveAikeyOneUrlObj(const QVariant &value)
{
    // A value that is not a map is stored as an empty map.
    save(kAiKeyOneUrlObj, value.toMap());
}

QVariant SettingsHelper::getkeyOneUrlObj()
{
    return get(kAiKeyOneUrlObj, defaultOf(kAiKeyOneUrlObj));
}

void SettingsHelper::saveAikeyOneAppObj(const QVariant &value)
{
    save(kAiKeyOneAppObj, value.toMap());
}

QVariant SettingsHelper::getkeyOneAppObj()
{
    return get(kAiKeyOneAppObj, defaultOf(kAiKeyOneAppObj));
}

void SettingsHelper::saveOcrHotkey(const QVariant &value)
{
    // A single text becomes a one-item list; the push then joins the items with commas.
    save(kOcrHotkey, value.toStringList());
}

QVariant SettingsHelper::getOcrHotkey()
{
    return get(kOcrHotkey, defaultOf(kOcrHotkey));
}
