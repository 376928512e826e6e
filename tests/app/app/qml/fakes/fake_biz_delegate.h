#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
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
    // The software page's and the permission window's state, set by tests.
    Q_PROPERTY(int curr_dev_mode MEMBER curr_dev_mode NOTIFY stateChanged)
    Q_PROPERTY(bool usbmic_lock MEMBER usbmic_lock NOTIFY stateChanged)
    Q_PROPERTY(bool lang_lock MEMBER lang_lock NOTIFY stateChanged)
    Q_PROPERTY(int record_states MEMBER record_states NOTIFY stateChanged)
    Q_PROPERTY(QString record_time MEMBER record_time NOTIFY stateChanged)
    Q_PROPERTY(int mic_recording MEMBER mic_recording NOTIFY mic_recordingChanged)
    Q_PROPERTY(
        QVariant permission_notification MEMBER permission_notification NOTIFY permission_notificationChanged)
    // Scripted answers: recordWav("on") and checkPremission(1..3).
    Q_PROPERTY(int recordResult MEMBER recordResult NOTIFY stateChanged)
    Q_PROPERTY(QVariantList permissions MEMBER permissions NOTIFY stateChanged)
    // The actions called, as texts such as "setUsbMicMode 2", "recordWav on".
    Q_PROPERTY(QStringList actions MEMBER actions NOTIFY actionsChanged)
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
    Q_INVOKABLE void setUsbMicMode(int type) { record(QStringLiteral("setUsbMicMode %1").arg(type)); }
    Q_INVOKABLE int recordWav(const QString &on_off)
    {
        record(QStringLiteral("recordWav ") + on_off);
        return on_off == QLatin1String("on") ? recordResult : 1;
    }
    Q_INVOKABLE bool checkPremission(int index)
    {
        record(QStringLiteral("checkPremission %1").arg(index));
        if (index < 1 || index > permissions.size())
            return true;
        return permissions.at(index - 1).toBool();
    }
    Q_INVOKABLE void requestPremission(int index)
    {
        record(QStringLiteral("requestPremission %1").arg(index));
    }
    Q_INVOKABLE void clearActions()
    {
        actions.clear();
        emit actionsChanged();
    }

    bool main_activate_window = false;
    QVariantMap notification;
    QVariantList requests;
    int activations = 0;
    int curr_dev_mode = 0;
    bool usbmic_lock = false;
    bool lang_lock = false;
    int record_states = 0;
    QString record_time;
    int mic_recording = 0;
    QVariant permission_notification;
    int recordResult = 1;
    QVariantList permissions { true, true, true };
    QStringList actions;

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
    void stateChanged();
    void mic_recordingChanged();
    void permission_notificationChanged();
    void actionsChanged();

private:
    void record(const QString &action)
    {
        actions.append(action);
        emit actionsChanged();
    }
};
