// The AI settings page through the real hub and its X11 desktop side (under
// tests/run_x11.sh with openbox): switching word selection on from the page
// makes a drag over text in another process reach the translation popup's
// signal; switching the OCR shortcut on from the page makes the combination,
// pressed through the X server, fire the page's overlay loader.
#include "core/app_info.h"
#include "core/settings_helper.h"
#include "hub/desktop_hub_platform.h"
#include "hub/network_cb.h"
#include "hub_rig.h"
#include "text_field_process.h"
#include "ui/tobrin_module.h"
#include "x11_input.h"

#include <QApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <array>
#include <chrono>
#include <memory>

namespace {

void ignorePush(const char *, const char *, int) { }

// The page's switches look at hovering: the pointer rests on them before and
// after a click.
constexpr std::chrono::milliseconds kHoverRest { 200 };

} // namespace

class TestPageAiX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wordSelectionFromThePage();
    void ocrShortcutFromThePage();

private:
    QQuickItem *pageItem(const char *name) const { return page_->findChild<QQuickItem *>(name); }

    QTemporaryDir home_;
    std::unique_ptr<HubRig> rig_;
    std::unique_ptr<AppInfo> appInfo_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickView> view_;
    QQuickItem *page_ = nullptr;
};

void TestPageAiX11::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellaro"));
    SettingsHelper::setPushFunction(&ignorePush);
    static std::array<char *, 1> argv { const_cast<char *>("pellaro_ai_x11_test") };
    SettingsHelper *settings = SettingsHelper::Instance();
    settings->init(argv);
    // A combination no one else on the test server holds.
    settings->saveOcrHotkey(QStringList { "Ctrl", "Shift", "Y" });
    appInfo_ = std::make_unique<AppInfo>();
    appInfo_->setRecg_Lang_list(
        { QVariantMap { { "name", "中文" } }, QVariantMap { { "name", "English" } } });

    rig_ = std::make_unique<HubRig>(std::make_unique<DesktopHubPlatform>(*settings));
    rig_->hub->set_coin(10);

    TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(appInfo_.get(), settings, rig_->hub.get()));

    engine_ = std::make_unique<QQmlEngine>();
    TobrinModule::prepareEngine(*engine_);
    engine_->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    view_ = std::make_unique<QQuickView>(engine_.get(), nullptr);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/res/Page_ai.qml")));
    QCOMPARE(view_->status(), QQuickView::Ready);
    page_ = view_->rootObject();
    QVERIFY(page_);
    // The overlay comes with its own window; a stand-in takes its place here.
    page_->setProperty("screenshotSource",
        QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/ScreenshotStandIn.qml")));
    view_->setGeometry(40, 40, 740, 600);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void TestPageAiX11::cleanupTestCase()
{
    view_.reset();
    engine_.reset();
    rig_->hub->freeBiz();
    rig_.reset();
}

void TestPageAiX11::wordSelectionFromThePage()
{
    QQuickItem *wordSwitch = pageItem("wordSwitch");
    QVERIFY(wordSwitch);
    QSignalSpy popup(rig_->hub.get(), &BizDelegate::showTransBar);

    QVERIFY(x11_input::clickItem(wordSwitch, kHoverRest));
    QTRY_VERIFY_WITH_TIMEOUT(wordSwitch->property("checked").toBool(), 5000);

    TextField field;
    QVERIFY(field.start(QStringLiteral("hello selection")));
    const QRect g = field.geometry;
    QVERIFY(x11_input::dragRight(QPoint(g.left() + 3, g.center().y()), 3));
    QTRY_COMPARE_WITH_TIMEOUT(popup.count(), 1, 5000);
    QCOMPARE(popup.at(0).at(2).toString(), QStringLiteral("hello selection"));

    // Off from the page: the monitor stops, a new drag reaches nothing.
    view_->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    QVERIFY(x11_input::clickItem(wordSwitch, kHoverRest));
    QTRY_VERIFY_WITH_TIMEOUT(!wordSwitch->property("checked").toBool(), 5000);
    QVERIFY(x11_input::dragRight(QPoint(g.left() + 3, g.center().y()), 3));
    QTest::qWait(800);
    QCOMPARE(popup.count(), 1);
}

void TestPageAiX11::ocrShortcutFromThePage()
{
    view_->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    QQuickItem *ocrSwitch = pageItem("ocrSwitch");
    QVERIFY(ocrSwitch);
    QVERIFY(x11_input::clickItem(ocrSwitch, kHoverRest));
    QTRY_VERIFY_WITH_TIMEOUT(ocrSwitch->property("checked").toBool(), 5000);
    QVERIFY(rig_->hub->ocrShortcutOn());

    auto *loader = page_->findChild<QQuickItem *>("overlayLoader");
    QVERIFY(loader);
    QVERIFY(!loader->property("item").value<QObject *>());
    QVERIFY(x11_input::key(QStringLiteral("ctrl+shift+y")));
    QTRY_VERIFY_WITH_TIMEOUT(loader->property("item").value<QObject *>(), 5000);
    QObject *overlay = loader->property("item").value<QObject *>();
    QCOMPARE(overlay->property("imageCount").toInt(), 2);
    QVERIFY(overlay->property("visible").toBool());
    overlay->setProperty("visible", false);

    // Off from the page: the combination is released.
    view_->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    QVERIFY(x11_input::clickItem(ocrSwitch, kHoverRest));
    QTRY_VERIFY_WITH_TIMEOUT(!rig_->hub->ocrShortcutOn(), 5000);
    QCOMPARE(page_->property("imageCounter").toInt(), 2);
}

QTEST_MAIN(TestPageAiX11)
#include "tst_page_ai_x11.moc"
