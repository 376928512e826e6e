#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <span>

class QSettings;
class QSizeF;

// The user's settings: one INI file in the application data folder, one typed
// save/get pair per setting for the UI, and every value read or written
// mirrored into the service library's configuration.
class SettingsHelper : public QObject {
    Q_OBJECT
public:
    // The signature of BizSetConfig, through which every value reaches the library.
    using PushFunction = void (*)(const char *key, const char *text, int number);

    explicit SettingsHelper(QObject *parent = nullptr);
    ~SettingsHelper() override;

    // The process-wide instance, created on first use and never destroyed:
    // library workers may still read through it while the process ends.
    static SettingsHelper *Instance();

    // Replaces BizSetConfig (for tests); null restores it.
    static void setPushFunction(PushFunction push);

    // Opens the settings file named after the program (argv[0]) and pushes
    // the data folder and the start settings.
    void init(std::span<char *const> argv);

    void save(const QString &key, const QVariant &value);
    QVariant get(const QString &key, const QVariant &defaultValue);

    QString getWavFilesPath() const;
    QString appDataPath() const { return appDataPath_; }
    QString settingsFilePath() const;
    QString programPath() const { return programPath_; }

    // The file a command line's first word `argv0` names, found the way the
    // start found it: an absolute path as it is, a path with a folder in it
    // against `currentFolder`, a bare name in the first of `searchFolders`
    // (the PATH) that holds an executable of that name.  Empty for a bare
    // name that none holds.
    static QString programFilePath(
        const QString &argv0, const QString &currentFolder, const QStringList &searchFolders);

    // Writes pending changes to the file now.
    void sync();

    // "2880*1800" for 1440 by 900 logical pixels at ratio 2.
    static QString resolutionText(const QSizeF &logicalSize, qreal devicePixelRatio);

    Q_INVOKABLE void saveDarkMode(int value);
    Q_INVOKABLE int getDarkMode();
    Q_INVOKABLE void saveLocale(const QString &value);
    Q_INVOKABLE QString getLocale();
    Q_INVOKABLE void saveVoiceMode(const QString &value);
    Q_INVOKABLE QString getVoiceMode();
    Q_INVOKABLE void saveVoicePunctuationSwitch(const QString &value);
    Q_INVOKABLE QString getVoicePunctuationSwitch();
    Q_INVOKABLE void saveVoiceTransCodeTo(const QString &value);
    Q_INVOKABLE QString getVoiceTransCodeTo();
    Q_INVOKABLE void saveVoiceSearchIndex(const QString &value);
    Q_INVOKABLE int getVoiceSearchIndex();
    Q_INVOKABLE QVariantMap getVoiceSearchUrlMap();
    Q_INVOKABLE void saveHuaCiTransSwitch(const QString &value);
    Q_INVOKABLE QString getHuaCiTransSwitch();
    Q_INVOKABLE void saveAikeyTypeIndex(int value);
    Q_INVOKABLE int getAikeyTypeIndex();
    Q_INVOKABLE void saveAikeyOneUrlIndex(int value);
    Q_INVOKABLE int getAikeyOneUrlIndex();
    Q_INVOKABLE void saveAikeyOneUrlObj(const QVariant &value);
    Q_INVOKABLE QVariant getkeyOneUrlObj();
    Q_INVOKABLE void saveAikeyOneAppIndex(int value);
    Q_INVOKABLE int getAikeyOneAppIndex();
    Q_INVOKABLE void saveAikeyOneAppObj(const QVariant &value);
    Q_INVOKABLE QVariant getkeyOneAppObj();
    Q_INVOKABLE void saveOcrHotkey(const QVariant &value);
    Q_INVOKABLE QVariant getOcrHotkey();
    Q_INVOKABLE void saveVoiceLangIndex(int value);
    Q_INVOKABLE int getVoiceLangIndex();
    Q_INVOKABLE void saveVoiceTransToIndex(int value);
    Q_INVOKABLE int getVoiceTransToIndex();
    Q_INVOKABLE void saveHuaCiTransCodeFromIndex(int value);
    Q_INVOKABLE int getHuaCiTransCodeFromIndex();
    Q_INVOKABLE void saveHuaCiTransCodeToIndex(int value);
    Q_INVOKABLE int getHuaCiTransCodeToIndex();
    Q_INVOKABLE void saveOcrTransCodeFromIndex(int value);
    Q_INVOKABLE int getOcrTransCodeFromIndex();
    Q_INVOKABLE void saveOcrTransCodeToIndex(int value);
    Q_INVOKABLE int getOcrTransCodeToIndex();

    Q_INVOKABLE static void setConfig(const QString &key, const QString &data, int data2);
    Q_INVOKABLE static void setConfig(const QString &key, const QString &data);
    Q_INVOKABLE void setCoin(int g, int s);
    Q_INVOKABLE void setAutoRun(bool check);
    Q_INVOKABLE bool isAutoRun();

    // The locale as the settings file holds it after writing pending changes
    // (the default when the file has none).  A caller that restarts the
    // program to apply a new locale compares with this first: when the file
    // cannot be written, the restart would bring the old locale back and the
    // caller would restart again, without end.
    Q_INVOKABLE QString savedLocale();

private:
    // Pushes by the push rule: whole numbers as numbers, anything else as text
    // with `flag` as its number.
    static void push(const QString &key, const QVariant &value, int flag);
    void writeMissingDefaults();
    // The program the start-at-login entry starts.
    QString autoStartProgram() const;

    std::unique_ptr<QSettings> store_;
    QString programPath_;
    // programPath_ resolved when init() ran, against that moment's folder.
    QString programFile_;
    QString appDataPath_;
};
