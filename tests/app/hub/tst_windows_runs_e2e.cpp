// The OCR window and the word-selection popup on the real hub and service
// library, against the local OCR and translation services, under Xvfb with
// openbox.  Every run ends: a region whose picture is gone sends nothing and
// shows no window, an empty recognition ends the busy ring and says so.  And
// each window shows only its latest run: an earlier run whose service held
// its answer until after a newer run had finished never replaces the newer
// run's texts.
#include "backend/identity_store.h"
#include "ca_file.h"
#include "core/settings_helper.h"
#include "fake_cloud_http.h"
#include "hub/biz_delegate.h"
#include "library/service.h"
#include "quick_scene.h"
#include "real_hub_rig.h"
#include "windows_stage.h"
#include "x11_input.h"

#include <pellaro/biz.h>

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using pellaro::fakes::FakeCloudHttp;
using quick_scene::child;
using x11_input::clickItem;
using x11_input::drag;

namespace {

// Chinese at index 0, English at 1: the settings' default pairs (1 to 0)
// translate English into Chinese, "[en>cn]" in the stand-in's answers.
const char *kLanguages = R"([{"code":"zh_cn","name":"Chinese","transCode":"cn"},)"
                         R"({"code":"en_us","name":"English","transCode":"en"}])";
// Far beyond any wait here: a held answer goes when the test releases it.
constexpr int kNetTimeoutMs = 60000;
constexpr int kWaitMs = 10000;

pellaro::CloudCredentials cloudCredentials()
{
    pellaro::CloudCredentials c;
    c.iat_apiKey = "iat-key";
    c.ots_appId = "ots-app";
    c.ots_apiKey = "ots-key";
    c.ots_Secret = "ots-secret";
    c.ocr_appId = "ocr-app";
    c.ocr_apiKey = "ocr-key";
    c.ocr_Secret = "ocr-secret";
    return c;
}

QString textOf(QObject *window, const char *name)
{
    QQuickItem *item = child(window, name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool shown(QObject *window, const char *name)
{
    QQuickItem *item = child(window, name);
    return item && item->isVisible();
}

} // namespace

class TestWindowsRunsE2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void regionWithoutPictureSendsNothingAndShowsNoWindow();
    void emptyRecognitionEndsTheRingAndSaysSo();
    void heldEarlierRecognitionNeverReplacesTheNewerOne();
    void heldEarlierTranslationNeverReplacesTheNewerOne();
    void cleanupTestCase();

private:
    // A new overlay over the screen, as the OCR shortcut makes it; null when
    // none came up.
    QQuickWindow *openOverlay();
    // Selects a region on `overlay` and presses its translation button.
    bool translateRegion(QQuickWindow *overlay);
    // Shows the popup for `text` at (x, y), as a selection elsewhere does,
    // and presses its translation button.
    bool translateSelection(int x, int y, const QString &text);
    int handledCount(int event) const;

    pellaro::test::CaFile ca_ { "windows-runs" };
    std::unique_ptr<FakeCloudHttp> ots_;
    std::unique_ptr<FakeCloudHttp> ocr_;
    SettingsHelper settings_; // not opened: defaults, nothing written
    std::unique_ptr<RealHubRig> realRig_;
    HubRig *rig_ = nullptr;
    std::unique_ptr<WindowsStage> stage_;
    // The OCR events the hub's dispatcher has had and the request replies it
    // has routed, each once the hub has dealt with it: (event, msg2).
    QList<QPair<int, qint64>> handled_;
};

void TestWindowsRunsE2e::initTestCase()
{
    ots_ = std::make_unique<FakeCloudHttp>(FakeCloudHttp::Kind::Translation, ca_.ca().serverCertPem(),
        ca_.ca().serverKeyPem(), "ots-key", "ots-secret");
    ocr_ = std::make_unique<FakeCloudHttp>(
        FakeCloudHttp::Kind::Ocr, ca_.ca().serverCertPem(), ca_.ca().serverKeyPem(), "ocr-key", "ocr-secret");

    realRig_ = std::make_unique<RealHubRig>();
    pellaro::Service::current()->identity().setCredentials(cloudCredentials());
    BizSetConfig("goldCoin", "", 5);
    BizSetConfig("caBundle", ca_.path().c_str(), 0);
    BizSetConfig("otsHost", ots_->host().c_str(), 0);
    BizSetConfig("ocrHost", ocr_->host().c_str(), 0);
    BizSetConfig("netTimeoutMs", "", kNetTimeoutMs);
    BizSetConfig("languageList", kLanguages, 0);

    rig_ = &realRig_->start();
    BizDelegate *hub = rig_->hub.get();
    // Connected after the hub's own dispatch, and queued like it: each runs
    // once the hub has dealt with the event.
    connect(hub, &BizDelegate::bizData, this, [this](int event, int64_t, int64_t msg2, const QString &) {
        if (event == CB_EV_XUNFEI_OCR_FINISH || event == CB_EV_XUNFEI_OCR_OTS_FINISH)
            handled_.append({ event, msg2 });
    });
    connect(hub, &BizDelegate::netReply, this, [this](int event, int64_t, int64_t msg2, const QString &) {
        handled_.append({ event, msg2 });
    });

    stage_ = std::make_unique<WindowsStage>(hub, settings_);
    QString error;
    QVERIFY2(stage_->create(&error), qPrintable(error));
}

void TestWindowsRunsE2e::init()
{
    handled_.clear();
}

void TestWindowsRunsE2e::cleanupTestCase()
{
    stage_.reset();
    ots_->release();
    ocr_->release();
    realRig_->stop();
    rig_ = nullptr;
    realRig_.reset();
}

QQuickWindow *TestWindowsRunsE2e::openOverlay()
{
    QObject *before = stage_->overlay();
    rig_->hub->onOcrHotkeyActivated();
    if (!QTest::qWaitFor(
            [&] {
                QObject *made = stage_->overlay();
                return made && made != before && made->property("visible").toBool();
            },
            kWaitMs))
        return nullptr;
    auto *overlay = qobject_cast<QQuickWindow *>(stage_->overlay());
    if (!overlay || !QTest::qWaitForWindowExposed(overlay)
        || !QTest::qWaitFor([&] { return overlay->isActive(); }, kWaitMs))
        return nullptr;
    QTest::qWait(200);
    return overlay;
}

bool TestWindowsRunsE2e::translateRegion(QQuickWindow *overlay)
{
    if (!drag(QPoint(300, 250), QPoint(420, 330)))
        return false;
    QQuickItem *toolBar = child(overlay, "toolBar");
    if (!toolBar || !QTest::qWaitFor([&] { return toolBar->isVisible(); }, kWaitMs))
        return false;
    return clickItem(child(overlay, "translateButton"))
        && QTest::qWaitFor([&] { return !overlay->isVisible(); }, kWaitMs);
}

bool TestWindowsRunsE2e::translateSelection(int x, int y, const QString &text)
{
    QObject *popup = stage_->popup();
    emit rig_->hub->showTransBar(x, y, text);
    if (!QTest::qWaitFor(
            [&] {
                return popup->property("visible").toBool() && popup->property("active").toBool()
                    && popup->property("x").toInt() == x;
            },
            kWaitMs))
        return false;
    return clickItem(child(popup, "translateButton"));
}

int TestWindowsRunsE2e::handledCount(int event) const
{
    int n = 0;
    for (const auto &seen : handled_)
        n += seen.first == event ? 1 : 0;
    return n;
}

// The picture the region was to be cut from is gone (as after a refused
// grab): no request goes out, and no OCR window waits for one.
void TestWindowsRunsE2e::regionWithoutPictureSendsNothingAndShowsNoWindow()
{
    QObject *ocrWindow = stage_->ocr();
    QVERIFY(!ocrWindow->property("visible").toBool());
    const std::size_t pending = rig_->pending.size();
    QQuickWindow *overlay = openOverlay();
    QVERIFY(overlay);
    // The provider holds no picture under the overlay's id any more.
    overlay->setProperty("imageCount", 9999);
    QVERIFY(translateRegion(overlay));
    QTest::qWait(500);
    QVERIFY(!ocrWindow->property("visible").toBool());
    QVERIFY(!shown(ocrWindow, "busyRing"));
    QCOMPARE(rig_->pending.size(), pending);
    QVERIFY(ocr_->requests().empty());
    QVERIFY(!rig_->hub->ocr_busy());
}

// The region holds no text: the service answers an empty text, which ends
// the run like any other answer, shown as no text found.
void TestWindowsRunsE2e::emptyRecognitionEndsTheRingAndSaysSo()
{
    ocr_->setRecognisedText("");
    QQuickWindow *overlay = openOverlay();
    QVERIFY(overlay);
    QVERIFY(translateRegion(overlay));
    QObject *ocrWindow = stage_->ocr();
    QTRY_VERIFY_WITH_TIMEOUT(ocrWindow->property("visible").toBool(), kWaitMs);
    QVERIFY(shown(ocrWindow, "busyRing"));
    QVERIFY(!shown(ocrWindow, "noText"));

    rig_->runPending(); // the hub's short delay before the request
    QTRY_COMPARE_WITH_TIMEOUT(handledCount(CB_EV_XUNFEI_OCR_FINISH), 1, kWaitMs);
    QVERIFY(!shown(ocrWindow, "busyRing"));
    QCOMPARE(textOf(ocrWindow, "ocrText"), QString());
    QCOMPARE(textOf(ocrWindow, "transText"), QStringLiteral("[en>cn]"));
    QVERIFY(shown(ocrWindow, "noText"));
    QCOMPARE(ocr_->requests().size(), std::size_t(1));
    ocr_->setRecognisedText("recognised text");
}

// The first recognition's service holds its answer (then fails); a second
// one is answered at once.  The window shows the second run's texts, before
// and after the first run's late failure arrives.
void TestWindowsRunsE2e::heldEarlierRecognitionNeverReplacesTheNewerOne()
{
    ocr_->script({ 500, "<html>busy</html>", false, true });
    ocr_->setRecognisedText("second text");
    const std::size_t before = ocr_->requests().size();

    QQuickWindow *first = openOverlay();
    QVERIFY(first);
    QVERIFY(translateRegion(first));
    rig_->runPending();
    QTRY_COMPARE_WITH_TIMEOUT(ocr_->requests().size(), before + 1, kWaitMs);

    QQuickWindow *second = openOverlay();
    QVERIFY(second);
    QVERIFY(translateRegion(second));
    rig_->runPending();
    QObject *ocrWindow = stage_->ocr();
    QTRY_COMPARE_WITH_TIMEOUT(textOf(ocrWindow, "ocrText"), QStringLiteral("second text"), kWaitMs);
    QCOMPARE(textOf(ocrWindow, "transText"), QStringLiteral("[en>cn]second text"));
    QVERIFY(!shown(ocrWindow, "busyRing"));
    QVERIFY(ocrWindow->property("visible").toBool());

    ocr_->release();
    QTRY_COMPARE_WITH_TIMEOUT(handledCount(CB_EV_XUNFEI_OCR_FINISH), 2, kWaitMs);
    QCOMPARE(textOf(ocrWindow, "ocrText"), QStringLiteral("second text"));
    QCOMPARE(textOf(ocrWindow, "transText"), QStringLiteral("[en>cn]second text"));
    QVERIFY(!shown(ocrWindow, "busyRing"));
    ocr_->setRecognisedText("recognised text");
}

// The first selection's translation is held (then refused by the service);
// a second selection is translated at once.  The popup shows the second
// translation, before and after the first one's late answer arrives.
void TestWindowsRunsE2e::heldEarlierTranslationNeverReplacesTheNewerOne()
{
    ots_->script({ 200, FakeCloudHttp::translationReply("", 10114, "Timeout was reached"), false, true });
    QObject *popup = stage_->popup();
    const std::size_t before = ots_->requests().size();

    QVERIFY(translateSelection(300, 300, QStringLiteral("first selection")));
    QTRY_COMPARE_WITH_TIMEOUT(ots_->requests().size(), before + 1, kWaitMs);

    QVERIFY(translateSelection(340, 320, QStringLiteral("second selection")));
    QTRY_COMPARE_WITH_TIMEOUT(
        textOf(popup, "resultText"), QStringLiteral("[en>cn]second selection"), kWaitMs);

    ots_->release();
    QTRY_COMPARE_WITH_TIMEOUT(handledCount(CB_EV_XUNFEI_HUACI_OTS_FINISH), 2, kWaitMs);
    QCOMPARE(textOf(popup, "resultText"), QStringLiteral("[en>cn]second selection"));
    QVERIFY(popup->property("visible").toBool());
}

QTEST_MAIN(TestWindowsRunsE2e)
#include "tst_windows_runs_e2e.moc"
