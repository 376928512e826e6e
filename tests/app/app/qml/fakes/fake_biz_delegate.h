#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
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
    // The screenshot, OCR and word-selection side.  `calls` keeps the order of
    // the pulses, text clears and screenshots, as names.
    Q_PROPERTY(bool screenshot_activate_window MEMBER screenshot_activate_window NOTIFY
            screenshot_activate_windowChanged)
    Q_PROPERTY(bool ocr_activate_window READ ocrActivateWindow WRITE setOcrActivateWindow NOTIFY
            ocr_activate_windowChanged)
    Q_PROPERTY(QString ocr_data READ ocrData WRITE setOcrData NOTIFY ocr_dataChanged)
    Q_PROPERTY(QString ocr_trans_data READ ocrTransData WRITE setOcrTransData NOTIFY ocr_trans_dataChanged)
    Q_PROPERTY(QVariantList screenshots MEMBER screenshots NOTIFY requestsChanged)
    Q_PROPERTY(QStringList calls MEMBER calls NOTIFY requestsChanged)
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
    Q_INVOKABLE void saveScreenshot(const QImage &img, int type)
    {
        screenshots.append(QVariant(QVariantList { QVariant::fromValue(img), type }));
        calls.append(QStringLiteral("saveScreenshot %1").arg(type));
        emit requestsChanged();
    }
    // The image of a recorded screenshot, for the tests to read its pixels.
    Q_INVOKABLE QImage screenshotImage(int index) const
    {
        return screenshots.value(index).toList().value(0).value<QImage>();
    }
    Q_INVOKABLE QColor screenshotPixel(int index, int x, int y) const
    {
        return screenshotImage(index).pixelColor(x, y);
    }
    Q_INVOKABLE void emitShowTransBar(int x, int y, const QString &text) { emit showTransBar(x, y, text); }
    Q_INVOKABLE void clearRecords()
    {
        requests.clear();
        screenshots.clear();
        calls.clear();
        emit requestsChanged();
    }

    bool ocrActivateWindow() const { return ocr_activate_window; }
    void setOcrActivateWindow(bool value)
    {
        if (value == ocr_activate_window)
            return;
        ocr_activate_window = value;
        calls.append(QStringLiteral("ocr_activate_window"));
        emit ocr_activate_windowChanged();
        emit requestsChanged();
    }
    QString ocrData() const { return ocr_data; }
    void setOcrData(const QString &value)
    {
        calls.append(QStringLiteral("ocr_data"));
        if (value == ocr_data)
            return;
        ocr_data = value;
        emit ocr_dataChanged();
    }
    QString ocrTransData() const { return ocr_trans_data; }
    void setOcrTransData(const QString &value)
    {
        calls.append(QStringLiteral("ocr_trans_data"));
        if (value == ocr_trans_data)
            return;
        ocr_trans_data = value;
        emit ocr_trans_dataChanged();
    }

    bool main_activate_window = false;
    QVariantMap notification;
    QVariantList requests;
    int activations = 0;
    bool screenshot_activate_window = false;
    bool ocr_activate_window = false;
    QString ocr_data;
    QString ocr_trans_data;
    QVariantList screenshots;
    QStringList calls;

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void requestsChanged();
    void screenshot_activate_windowChanged();
    void ocr_activate_windowChanged();
    void ocr_dataChanged();
    void ocr_trans_dataChanged();
    void showTransBar(int x, int y, QString text);
};
