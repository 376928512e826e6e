#pragma once

#include <QObject>
#include <QString>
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
public:
    using QObject::QObject;

    Q_INVOKABLE int getDarkMode() const { return darkMode; }
    Q_INVOKABLE void saveDarkMode(int value)
    {
        darkMode = value;
        darkModeSaves.append(value);
        emit changed();
    }
    Q_INVOKABLE QString getLocale() const { return values.value("locale", "zh_CN").toString(); }
    Q_INVOKABLE void saveLocale(const QString &locale) { save("locale", locale); }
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

    int darkMode = 0;
    bool autoRun = false;
    QVariantList configs;
    QVariantList darkModeSaves;
    QVariantMap values;

signals:
    void changed();
};
