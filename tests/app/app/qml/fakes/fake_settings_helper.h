#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Stands in for the settings singleton with the calls the root document and
// the main window make; every call is kept for the tests to read.
class FakeSettingsHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int darkMode MEMBER darkMode NOTIFY changed)
    Q_PROPERTY(bool autoRun MEMBER autoRun NOTIFY changed)
    Q_PROPERTY(QVariantList configs MEMBER configs NOTIFY changed)
    Q_PROPERTY(QVariantList darkModeSaves MEMBER darkModeSaves NOTIFY changed)
    Q_PROPERTY(QString locale MEMBER locale NOTIFY changed)
    Q_PROPERTY(QStringList localeSaves MEMBER localeSaves NOTIFY changed)
    // When set, saveLocale records the call but the value does not stick,
    // as with a settings file that cannot be written.
    Q_PROPERTY(bool failLocaleSave MEMBER failLocaleSave NOTIFY changed)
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
        if (!failLocaleSave)
            locale = value;
        emit changed();
    }
    Q_INVOKABLE QString getLocale() const { return locale; }
    Q_INVOKABLE QString savedLocale() const { return locale; }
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
    QString locale = QStringLiteral("zh_CN");
    QStringList localeSaves;
    bool failLocaleSave = false;

signals:
    void changed();
};
