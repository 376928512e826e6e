#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QWindow;

// Stands in for the hub: a few state properties the tests can set, and the
// requests and window activations the UI makes, recorded instead of sent.
class FakeBizDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(int battery_level MEMBER battery_level NOTIFY battery_levelChanged)
    Q_PROPERTY(int hid_conn_state MEMBER hid_conn_state NOTIFY hid_conn_stateChanged)
    Q_PROPERTY(int ble_conn_state MEMBER ble_conn_state NOTIFY ble_conn_stateChanged)
    Q_PROPERTY(QVariant notification MEMBER notification NOTIFY notificationChanged)
    Q_PROPERTY(QVariantList requests MEMBER requests NOTIFY requestsChanged)
public:
    using QObject::QObject;

    Q_INVOKABLE void requestNet(int event, const QString &param1, const QString &param2, QObject *cb)
    {
        requests.append(QVariant(QVariantList { event, param1, param2, QVariant::fromValue(cb) }));
        emit requestsChanged();
    }
    Q_INVOKABLE void activateWindow(QWindow *window) { activated = window; }

    int battery_level = 0;
    int hid_conn_state = 0;
    int ble_conn_state = 0;
    QVariant notification;
    QVariantList requests;
    QWindow *activated = nullptr;

signals:
    void battery_levelChanged();
    void hid_conn_stateChanged();
    void ble_conn_stateChanged();
    void notificationChanged();
    void requestsChanged();
    void bizData(int event, qint64 msg1, qint64 msg2, QString data);
};
