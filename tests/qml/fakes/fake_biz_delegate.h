#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWindow>

// Stands in for the hub: the state properties the tests set, the window
// pulse, the notification map, and the requests and window activations the UI
// makes, recorded instead of sent.  activateWindow raises and activates like
// the real one, so tests can see the window come forward under the window
// manager.
class FakeBizDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(int battery_level MEMBER battery_level NOTIFY battery_levelChanged)
    Q_PROPERTY(int hid_conn_state MEMBER hid_conn_state NOTIFY hid_conn_stateChanged)
    Q_PROPERTY(int ble_conn_state MEMBER ble_conn_state NOTIFY ble_conn_stateChanged)
    Q_PROPERTY(bool main_activate_window MEMBER main_activate_window NOTIFY main_activate_windowChanged)
    Q_PROPERTY(QVariant notification MEMBER notification NOTIFY notificationChanged)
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

    int battery_level = 0;
    int hid_conn_state = 0;
    int ble_conn_state = 0;
    bool main_activate_window = false;
    QVariant notification;
    QVariantList requests;
    int activations = 0;

signals:
    void battery_levelChanged();
    void hid_conn_stateChanged();
    void ble_conn_stateChanged();
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
    void bizData(int event, qint64 msg1, qint64 msg2, QString data);
};
