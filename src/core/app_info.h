#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <QVariantList>
#include <QVariantMap>

class QQmlEngine;
class QWindow;

// What the UI needs to know about the program: its version and language, the
// tables the root UI fills at start, and the applications installed for the user.
class AppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QStringList locales READ locales NOTIFY localesChanged)
    Q_PROPERTY(QStringList locales_anias READ locales_anias NOTIFY locales_aniasChanged)
    Q_PROPERTY(QVariantMap error_info_code READ error_info_code WRITE setError_info_code NOTIFY
            error_info_codeChanged)
    Q_PROPERTY(
        QVariantList recg_Lang_list READ recg_Lang_list WRITE setRecg_Lang_list NOTIFY recg_Lang_listChanged)
    Q_PROPERTY(bool debugMode READ debugMode WRITE setDebugMode NOTIFY debugModeChanged)

public:
    // Reads the saved locale (which also pushes it to the service library).
    explicit AppInfo(QObject *parent = nullptr);

    // The process-wide instance, created on first use and never destroyed.
    static AppInfo *Instance();

    // Installs the translator and gives the engine its base address.
    void init(QQmlEngine *engine);
    void initTranslator();

    QString version() const { return version_; }
    void setVersion(const QString &value);
    QString locale() const { return locale_; }
    // Changes only the property: the installed translation stays until the next start.
    void setLocale(const QString &value);
    QStringList locales() const { return locales_; }
    QStringList locales_anias() const { return locales_anias_; }
    QVariantMap error_info_code() const { return error_info_code_; }
    void setError_info_code(const QVariantMap &value);
    QVariantList recg_Lang_list() const { return recg_Lang_list_; }
    void setRecg_Lang_list(const QVariantList &value);
    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool value);

    // The installed applications, found afresh on every call.
    Q_INVOKABLE QVariantList allAppInstallName();
    // The same list as found on the first call of this method, kept for the
    // rest of the run.
    Q_INVOKABLE QVariantList allAppInstallName2();
    // Lets the window's transparent parts show what lies beneath, then hands
    // the window to the window hook.
    Q_INVOKABLE void setWindowInfo(QWindow *window);

    // What setWindowInfo() does for a window beyond its colour: the desktop
    // layer's window-level helper, which the program installs at start (this
    // library does not depend on the desktop layer).  Null for none.
    using WindowHook = void (*)(QWindow *window);
    static void setWindowHook(WindowHook hook);

    // Whether the translation file of the locale was found and installed.
    bool translatorLoaded() const { return translatorLoaded_; }

signals:
    void versionChanged();
    void localeChanged();
    void localesChanged();
    void locales_aniasChanged();
    void error_info_codeChanged();
    void recg_Lang_listChanged();
    void debugModeChanged();

private:
    QString version_;
    QString locale_;
    QStringList locales_;
    QStringList locales_anias_;
    QVariantMap error_info_code_;
    QVariantList recg_Lang_list_;
    bool debugMode_ = false;

    QTranslator translator_;
    bool translatorTried_ = false;
    bool translatorLoaded_ = false;
    QVariantList installedApps_;
    bool installedAppsRead_ = false;
};
