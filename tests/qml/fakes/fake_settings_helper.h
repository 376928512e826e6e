#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

// Stands in for the settings singleton: the same calls, stored in an INI file
// the harness puts in a temporary folder, so tests never touch the user's.
class FakeSettingsHelper : public QObject {
    Q_OBJECT
public:
    explicit FakeSettingsHelper(const QString &iniPath, QObject *parent = nullptr)
        : QObject(parent)
        , m_settings(iniPath, QSettings::IniFormat)
    {
    }

    Q_INVOKABLE bool getDarkMode() const { return m_settings.value("darkMode", false).toBool(); }
    Q_INVOKABLE void saveDarkMode(bool dark) { save("darkMode", dark); }
    Q_INVOKABLE QString getLocale() const { return m_settings.value("locale", "zh_CN").toString(); }
    Q_INVOKABLE void saveLocale(const QString &locale) { save("locale", locale); }
    Q_INVOKABLE QVariant get(const QString &key, const QVariant &fallback = {}) const
    {
        return m_settings.value(key, fallback);
    }
    Q_INVOKABLE void setConfig(const QString &key, const QString &text, qint64 number = 0)
    {
        lastConfig = { key, text, number };
    }

    QVariantList lastConfig;

private:
    void save(const QString &key, const QVariant &value)
    {
        m_settings.setValue(key, value);
        m_settings.sync();
    }

    QSettings m_settings;
};
