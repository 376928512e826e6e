#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

// Stands in for the hub: the window pulse, the notification map, and the
// requests and window activations the UI makes, recorded instead of sent.
// activateWindow raises and activates like the real one, so tests can see
// the window come forward under the window manager.
class FakeBizDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool main_activate_window MEMBER main_activate_window NOTIFY main_activate_windowChanged)
    Q_PROPERTY(QVariantMap notification MEMBER notification NOTIFY notificationChanged)
    Q_PROPERTY(QVariantList requests MEMBER requests NOTIFY requestsChanged)
    Q_PROPERTY(int activations MEMBER activations NOTIFY requestsChanged)
    Q_PROPERTY(QString sn MEMBER sn NOTIFY snChanged)
    Q_PROPERTY(int user_type MEMBER user_type NOTIFY user_typeChanged)
    Q_PROPERTY(QVariant dev_reg_info MEMBER dev_reg_info NOTIFY dev_reg_infoChanged)
    Q_PROPERTY(QString err_info MEMBER err_info NOTIFY err_infoChanged)
    Q_PROPERTY(QStringList openedUrls MEMBER openedUrls NOTIFY requestsChanged)
    Q_PROPERTY(QVariantList usages MEMBER usages NOTIFY requestsChanged)
public:
    using QObject::QObject;

    Q_INVOKABLE void requestNet(int event, const QString &param1, const QString &param2, QObject *cb)
    {
        requests.append(QVariant(QVariantList { event, param1, param2, QVariant::fromValue(cb) }));
        emit requestsChanged();
    }
    Q_INVOKABLE void activateWindow(QWindow *window)
    {
        ++activations;
        if (window) {
            window->raise();
            window->requestActivate();
        }
        emit requestsChanged();
    }
    Q_INVOKABLE void macosTrayExit(int) { }
    // The hub's one web-address check: http and https addresses with a host
    // are recorded (never opened), anything else is refused.
    Q_INVOKABLE bool openWebUrl(const QString &url)
    {
        const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || parsed.host().isEmpty())
            return false;
        openedUrls.append(parsed.toString());
        emit requestsChanged();
        return true;
    }
    Q_INVOKABLE void bizUseCount(const QString &type, const QString &data)
    {
        usages.append(QVariant(QVariantList { type, data }));
        emit requestsChanged();
    }
    Q_INVOKABLE void emitUiEvent(int event, const QVariant &data) { emit uiEvent(event, data); }

    bool main_activate_window = false;
    QVariantMap notification;
    QVariantList requests;
    int activations = 0;
    QString sn;
    int user_type = -1;
    QVariant dev_reg_info;
    QString err_info;
    QStringList openedUrls;
    QVariantList usages;

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
    void snChanged();
    void user_typeChanged();
    void dev_reg_infoChanged();
    void err_infoChanged();
    void uiEvent(int event, QVariant data);
};
