// The screenshot overlay, the OCR window and the word-selection popup end to
// end on a real X server: the real hub with its real desktop side (the
// word-selection monitor, the global shortcut, the clipboard), the real QML
// windows and the real image provider; the library is the hub tests' fake,
// which records the requests, and the test answers them as the OCR and
// translation services would.
#include "core/settings_helper.h"
#include "hub/desktop_hub_platform.h"
#include "hub_rig.h"
#include "quick_scene.h"
#include "text_field_process.h"
#include "windows_stage.h"
#include "x11_input.h"

#include <pellaro/biz.h>

#include <QApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QtTest>

using quick_scene::child;
using x11_input::clickItem;
using x11_input::drag;

namespace {

// "Another application" painted in two known colours.
class TwoColours : public QRasterWindow {
public:
    static constexpr QRgb left = 0xff12ab34;
    static constexpr QRgb right = 0xffc01050;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), QColor::fromRgb(left));
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor::fromRgb(right));
    }
};

// The id the hub gave the last request, from the fake library's log line
// "service.net <code> <param1> <param2> <id>".
int lastRequestId(const HubLog &log, int code)
{
    for (auto it = log.entries.crbegin(); it != log.entries.crend(); ++it)
        if (it->startsWith(QStringLiteral("service.net %1 ").arg(code)))
            return it->section(QLatin1Char(' '), -1).toInt();
    return -1;
}

} // namespace

class TestWindowsE2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void selectionElsewhereIsTranslatedInThePopup();
    void shortcutRegionIsRecognisedIntoTheOcrWindow();
    void cleanupTestCase();

private:
    SettingsHelper settings_; // not opened: defaults, nothing written
    std::unique_ptr<HubRig> rig_;
    std::unique_ptr<WindowsStage> stage_;
    QObject *root_ = nullptr;
};

void TestWindowsE2e::initTestCase()
{
    rig_ = std::make_unique<HubRig>(std::make_unique<DesktopHubPlatform>(settings_));
    stage_ = std::make_unique<WindowsStage>(rig_->hub.get(), settings_);
    QString error;
    root_ = stage_->create(&error);
    QVERIFY2(root_, qPrintable(error));
}

void TestWindowsE2e::cleanupTestCase()
{
    rig_->hub->switchWordSelectionTrans(false);
    rig_->hub->switchOcrTrans(false);
    stage_.reset();
}

void TestWindowsE2e::selectionElsewhereIsTranslatedInThePopup()
{
    auto *popup = qvariant_cast<QObject *>(root_->property("popup"));
    QVERIFY(popup);
    QSignalSpy shown(rig_->hub.get(), &BizDelegate::showTransBar);
    rig_->hub->switchWordSelectionTrans(true);

    TextField field;
    QVERIFY(field.start(QStringLiteral("hello selection")));
    const QRect g = field.geometry;
    QVERIFY(drag(QPoint(g.left() + 3, g.center().y()), QPoint(g.right() - 3, g.center().y())));

    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("visible").toBool(), 5000);
    QCOMPARE(popup->property("transText").toString(), QStringLiteral("hello selection"));
    // At the hub's point (inside the screen here).
    QTRY_COMPARE_WITH_TIMEOUT(popup->property("x").toInt(), shown.at(0).at(0).toInt(), 3000);
    QCOMPARE(popup->property("y").toInt(), shown.at(0).at(1).toInt());
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("active").toBool(), 5000);

    QVERIFY(clickItem(child(popup, "translateButton")));
    QTRY_VERIFY_WITH_TIMEOUT(lastRequestId(*rig_->log, CB_EV_XUNFEI_HUACI_OTS_FINISH) > 0, 5000);
    QVERIFY(rig_->log->entries.contains(QStringLiteral("service.net %1 hello selection  %2")
                                            .arg(CB_EV_XUNFEI_HUACI_OTS_FINISH)
                                            .arg(lastRequestId(*rig_->log, CB_EV_XUNFEI_HUACI_OTS_FINISH))));
    QVERIFY(child(popup, "resultPane")->isVisible());

    // The translation service's answer, through the library's reply callback.
    QByteArray answer = QStringLiteral("你好，选择").toUtf8();
    rig_->service->lastNetCallback(CB_EV_XUNFEI_HUACI_OTS_FINISH, 0,
        lastRequestId(*rig_->log, CB_EV_XUNFEI_HUACI_OTS_FINISH), answer.data());
    QTRY_COMPARE_WITH_TIMEOUT(
        child(popup, "resultText")->property("text").toString(), QStringLiteral("你好，选择"), 3000);
    QVERIFY(popup->property("visible").toBool());

    // A click into the other application hides the popup.
    QVERIFY(x11_input::click(g.center()));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 5000);
    rig_->hub->switchWordSelectionTrans(false);
}

void TestWindowsE2e::shortcutRegionIsRecognisedIntoTheOcrWindow()
{
    TwoColours other;
    other.setFlags(Qt::FramelessWindowHint);
    other.setGeometry(200, 200, 300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTRY_COMPARE(other.position(), QPoint(200, 200));
    QTest::qWait(300);

    QVERIFY(rig_->hub->switchOcrTrans(true)); // the default: Ctrl+Shift+X
    QVERIFY(x11_input::key(QStringLiteral("ctrl+shift+x")));
    auto *launcher = qvariant_cast<QObject *>(root_->property("launcher"));
    QTRY_VERIFY_WITH_TIMEOUT(qvariant_cast<QObject *>(launcher->property("overlay")), 5000);
    auto *overlay = qobject_cast<QQuickWindow *>(qvariant_cast<QObject *>(launcher->property("overlay")));
    QVERIFY(overlay);
    QVERIFY(QTest::qWaitForWindowExposed(overlay));
    QTRY_VERIFY_WITH_TIMEOUT(overlay->isActive(), 5000);
    QTest::qWait(200);

    // Right to left, across the colour border at x = 350.
    QVERIFY(drag(QPoint(400, 330), QPoint(300, 250)));
    QQuickItem *toolBar = child(overlay, "toolBar");
    QVERIFY(toolBar);
    QTRY_VERIFY_WITH_TIMEOUT(toolBar->isVisible(), 5000);
    QCOMPARE(toolBar->x() + toolBar->width(), 400.0);
    QCOMPARE(toolBar->y(), 330.0 + 8);

    auto *ocrWindow = qvariant_cast<QObject *>(root_->property("ocr"));
    QVERIFY(!ocrWindow->property("visible").toBool());
    QVERIFY(clickItem(child(overlay, "translateButton")));
    QTRY_VERIFY_WITH_TIMEOUT(ocrWindow->property("visible").toBool(), 5000);
    QVERIFY(!overlay->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(child(ocrWindow, "busyRing") && child(ocrWindow, "busyRing")->isVisible(), 5000);

    // The hub hands the region to the library after its short delay.
    QTRY_VERIFY_WITH_TIMEOUT(!rig_->pending.empty(), 3000);
    rig_->runPending();
    QVERIFY(!rig_->service->lastOcrImage.isEmpty());
    QImage region;
    QVERIFY(region.loadFromData(QByteArray::fromBase64(rig_->service->lastOcrImage), "PNG"));
    QCOMPARE(region.size(), QSize(100, 80));
    QCOMPARE(region.pixel(10, 10) | 0xff000000, TwoColours::left);
    QCOMPARE(region.pixel(49, 40) | 0xff000000, TwoColours::left);
    QCOMPARE(region.pixel(50, 40) | 0xff000000, TwoColours::right);
    QCOMPARE(region.pixel(99, 79) | 0xff000000, TwoColours::right);

    // The services answer: the translation first, then the recognised text.
    QByteArray translation = QStringLiteral("识别的文字").toUtf8();
    QByteArray text = QByteArrayLiteral("recognised text");
    // Both carry the run the hub gave the request.
    const int64_t run = rig_->service->lastOcrRun;
    QVERIFY(run > 0);
    rig_->service->registered(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, run, translation.data());
    rig_->service->registered(CB_EV_XUNFEI_OCR_FINISH, 0, run, text.data());
    QTRY_COMPARE_WITH_TIMEOUT(
        child(ocrWindow, "ocrText")->property("text").toString(), QStringLiteral("recognised text"), 3000);
    QCOMPARE(child(ocrWindow, "transText")->property("text").toString(), QStringLiteral("识别的文字"));
    QVERIFY(!child(ocrWindow, "busyRing")->isVisible());
    rig_->hub->switchOcrTrans(false);
}

QTEST_MAIN(TestWindowsE2e)
#include "tst_windows_e2e.moc"
