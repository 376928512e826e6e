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
    // What the AI settings page reads and switches.
    Q_PROPERTY(int coin MEMBER coin NOTIFY coinChanged)
    Q_PROPERTY(int user_type MEMBER user_type NOTIFY user_typeChanged)
    Q_PROPERTY(QString sn MEMBER sn NOTIFY snChanged)
    Q_PROPERTY(bool screenshot_activate_window MEMBER screenshot_activate_window NOTIFY
            screenshot_activate_windowChanged)
    Q_PROPERTY(bool ocrSwitchResult MEMBER ocrSwitchResult NOTIFY requestsChanged)
    Q_PROPERTY(QVariantList switchCalls MEMBER switchCalls NOTIFY requestsChanged)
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
    // Recorded as ["word", on] and ["ocr", on]; switching the shortcut on
    // answers ocrSwitchResult, as a taken combination would answer false.
    Q_INVOKABLE void switchWordSelectionTrans(bool on)
    {
        switchCalls.append(QVariant(QVariantList { QStringLiteral("word"), on }));
        emit requestsChanged();
    }
    Q_INVOKABLE bool switchOcrTrans(bool on)
    {
        switchCalls.append(QVariant(QVariantList { QStringLiteral("ocr"), on }));
        emit requestsChanged();
        return on ? ocrSwitchResult : true;
    }

    bool main_activate_window = false;
    QVariantMap notification;
    QVariantList requests;
    int activations = 0;
    int coin = 0;
    int user_type = 0;
    QString sn;
    bool screenshot_activate_window = false;
    bool ocrSwitchResult = true;
    QVariantList switchCalls;

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
    void coinChanged();
    void user_typeChanged();
    void snChanged();
    void screenshot_activate_windowChanged();
};
