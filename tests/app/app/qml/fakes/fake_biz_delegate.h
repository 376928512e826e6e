#pragma once

#include <QObject>
#include <QString>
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

    bool main_activate_window = false;
    QVariantMap notification;
    QVariantList requests;
    int activations = 0;

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
};
