#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// Stands in for the settings singleton with the calls the root document and
// the main window make; every call is kept for the tests to read.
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

signals:
    void changed();
};
