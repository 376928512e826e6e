#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Stands in for the settings singleton with the signatures of the real one;
// values live in memory (never in the user's file) and every call that
// changes something is kept for the tests to read.
class FakeSettingsHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int darkMode MEMBER darkMode NOTIFY changed)
    Q_PROPERTY(bool autoRun MEMBER autoRun NOTIFY changed)
    Q_PROPERTY(QVariantList configs MEMBER configs NOTIFY changed)
    Q_PROPERTY(QVariantList darkModeSaves MEMBER darkModeSaves NOTIFY changed)
    // Coin counts pushed to the library, each as [gold, silver].
    Q_PROPERTY(QVariantList coins MEMBER coins NOTIFY changed)
    // Locales saved, in order; `localeWritable` false makes saving fail
    // silently, as with a settings file that cannot be written.
    Q_PROPERTY(QStringList localeSaves MEMBER localeSaves NOTIFY changed)
    Q_PROPERTY(QString locale MEMBER locale NOTIFY changed)
    Q_PROPERTY(bool localeWritable MEMBER localeWritable NOTIFY changed)
    // The language pairs of the screenshot overlay and the word-selection
    // popup, and every save of them in order ("key=value").
    Q_PROPERTY(int ocrFrom MEMBER ocrFrom NOTIFY changed)
    Q_PROPERTY(int ocrTo MEMBER ocrTo NOTIFY changed)
    Q_PROPERTY(int huaCiFrom MEMBER huaCiFrom NOTIFY changed)
    Q_PROPERTY(int huaCiTo MEMBER huaCiTo NOTIFY changed)
    Q_PROPERTY(QStringList indexSaves MEMBER indexSaves NOTIFY changed)
public:
    using QObject::QObject;

    Q_INVOKABLE int getDarkMode() const { return darkMode; }
    Q_INVOKABLE void saveDarkMode(int value)
    {
        darkMode = value;
        darkModeSaves.append(value);
        emit changed();
    }
    Q_INVOKABLE void saveLocale(const QString &value)
    {
        localeSaves.append(value);
        if (localeWritable)
            locale = value;
        emit changed();
    }
    Q_INVOKABLE QString getLocale() const { return locale; }
    Q_INVOKABLE QString savedLocale() const { return locale; }
    Q_INVOKABLE void setCoin(int g, int s)
    {
        coins.append(QVariant(QVariantList { g, s }));
        emit changed();
    }
    Q_INVOKABLE QVariant get(const QString &key, const QVariant &fallback = {}) const
    {
        return values.value(key, fallback);
    }
    Q_INVOKABLE void save(const QString &key, const QVariant &value)
    {
        values.insert(key, value);
        emit changed();
    }
    Q_INVOKABLE bool isAutoRun() const { return autoRun; }
    Q_INVOKABLE void setAutoRun(bool check)
    {
        autoRun = check;
        emit changed();
    }
    // The two-argument form: the library receives the text with number 0.
    Q_INVOKABLE void setConfig(const QString &key, const QString &data) { setConfig(key, data, 0); }
    Q_INVOKABLE void setConfig(const QString &key, const QString &data, int number)
    {
        configs.append(QVariant(QVariantList { key, data, number }));
        emit changed();
    }

    Q_INVOKABLE int getOcrTransCodeFromIndex() const { return ocrFrom; }
    Q_INVOKABLE int getOcrTransCodeToIndex() const { return ocrTo; }
    Q_INVOKABLE void saveOcrTransCodeFromIndex(int value)
    {
        saveIndex("ocrTransCodeFromIndex", ocrFrom, value);
    }
    Q_INVOKABLE void saveOcrTransCodeToIndex(int value) { saveIndex("ocrTransCodeToIndex", ocrTo, value); }
    Q_INVOKABLE int getHuaCiTransCodeFromIndex() const { return huaCiFrom; }
    Q_INVOKABLE int getHuaCiTransCodeToIndex() const { return huaCiTo; }
    Q_INVOKABLE void saveHuaCiTransCodeFromIndex(int value)
    {
        saveIndex("huaCiTransCodeFromIndex", huaCiFrom, value);
    }
    Q_INVOKABLE void saveHuaCiTransCodeToIndex(int value)
    {
        saveIndex("huaCiTransCodeToIndex", huaCiTo, value);
    }
    Q_INVOKABLE void clearIndexSaves()
    {
        indexSaves.clear();
        emit changed();
    }

    int darkMode = 0;
    QVariantList coins;
    QStringList localeSaves;
    QString locale = QStringLiteral("zh_CN");
    bool localeWritable = true;
    int ocrFrom = 0;
    int ocrTo = 1;
    int huaCiFrom = 0;
    int huaCiTo = 1;
    QStringList indexSaves;
    bool autoRun = false;
    QVariantList configs;
    QVariantList darkModeSaves;
    QVariantMap values;

signals:
    void changed();

private:
    void saveIndex(const char *key, int &slot, int value)
    {
        slot = value;
        indexSaves.append(QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(value));
        emit changed();
    }
};
