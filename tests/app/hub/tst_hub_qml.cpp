// A page's view of the hub: QML makes a request with its own NetworkCB and
// hears the reply that a request worker sends; a request without one answers
// through the hub's properties.  A page's notices and errors go through the
// hub's own posting.
#include "fake_app_info.h"
#include "fake_settings_helper.h"
#include "hub/network_cb.h"
#include "hub_rig.h"
#include "ui/tobrin_module.h"

#include <pellaro/biz.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>
#include <string>
#include <thread>

namespace {

void replyFromWorker(int event, int64_t msg1, int64_t msg2, std::string text)
{
    std::thread worker([&] { BizDelegate::requestNetCallBack(event, msg1, msg2, text.data()); });
    worker.join();
}

} // namespace

class TestHubQml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageRequestReceivesItsReply();
    void pagePostsThroughTheHub();

private:
    // A page of the module made from `text`, on the hub of the rig.
    std::unique_ptr<QObject> makePage(const char *text);

    // The module registers its singletons once per process: one hub for all.
    HubRig rig;
    FakeAppInfo appInfo { QStringLiteral("zh_CN") };
    FakeSettingsHelper settings;
    QQmlEngine engine;
};

void TestHubQml::initTestCase()
{
    TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(&appInfo, &settings, rig.hub.get()));
    TobrinModule::prepareEngine(engine);
}

std::unique_ptr<QObject> TestHubQml::makePage(const char *text)
{
    QQmlComponent component(&engine);
    component.setData(text, QUrl());
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

void TestHubQml::pageRequestReceivesItsReply()
{
    std::unique_ptr<QObject> page = makePage(R"(
        import QtQml 2.15
        import Tobrin 1.0
        QtObject {
            property string answer
            property var progress: []
            property NetworkCB cb: NetworkCB {
                attachNumb: 2
                onSuccess: answer = result
                onDownloading: progress = progress.concat([percent])
            }
            function ask() {
                BizDelegate.requestNet(BizEV.CB_EV_GET_USER_INFO_POST, "", "{}", cb)
                BizDelegate.requestNet(BizEV.CB_EV_NET_CHECK, "", "")
            }
        }
    )");
    QVERIFY(page);
    rig.log->take();
    QVERIFY(QMetaObject::invokeMethod(page.get(), "ask"));

    const QStringList sent = rig.log->take();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).startsWith(QStringLiteral("service.net %1  {} ").arg(CB_EV_GET_USER_INFO_POST)));
    const int tag = sent.at(0).section(' ', -1).toInt();
    QVERIFY(tag > 100);
    QCOMPARE(sent.at(1), QStringLiteral("service.net %1   0").arg(CB_EV_NET_CHECK));

    replyFromWorker(CB_EV_DOWNLOAD_UPDATE_ING, 50, tag, "");
    replyFromWorker(CB_EV_GET_USER_INFO_POST, 0, tag, R"({"nick":"小明"})");
    replyFromWorker(CB_EV_REG_INFO_POST, 0, 0, "{}");
    QTRY_COMPARE(page->property("answer").toString(), QString(R"({"nick":"小明"})"));
    QCOMPARE(page->property("progress").toList(), QVariantList { 50 });
    QCOMPARE(rig.hub->notification().toMap().value("event").toInt(), int(CB_EV_REG_INFO_POST));
}

// The map a page posts arrives as the dispatcher's do: the event an int, the
// page's objects as maps, the stamp a 64-bit number; the same error twice
// signals twice.
void TestHubQml::pagePostsThroughTheHub()
{
    std::unique_ptr<QObject> poster = makePage(R"(
        import QtQml 2.15
        import Tobrin 1.0
        QtObject {
            function post() {
                BizDelegate.postNotice(BizEV.CB_EV_GET_TASKINFO_POST,
                                       { "data": { "message": "m" }, "attach": { "taskID": 7 } })
            }
            function fail() { BizDelegate.postError("没有网络") }
        }
    )");
    QVERIFY(poster);
    QSignalSpy notices(rig.hub.get(), &BizDelegate::notificationChanged);
    QSignalSpy errors(rig.hub.get(), &BizDelegate::err_infoChanged);

    QVERIFY(QMetaObject::invokeMethod(poster.get(), "post"));
    QVERIFY(QMetaObject::invokeMethod(poster.get(), "post"));
    QCOMPARE(notices.count(), 2);
    const QVariantMap map = rig.hub->notification().toMap();
    QCOMPARE(map.value("event").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("event").toInt(), int(CB_EV_GET_TASKINFO_POST));
    QCOMPARE(map.value("t").userType(), int(QMetaType::LongLong));
    QCOMPARE(map.value("data").toMap(), (QVariantMap { { "message", "m" } }));
    QCOMPARE(map.value("attach").toMap().value("taskID").toInt(), 7);

    QVERIFY(QMetaObject::invokeMethod(poster.get(), "fail"));
    QVERIFY(QMetaObject::invokeMethod(poster.get(), "fail"));
    QCOMPARE(errors.count(), 3);
    QCOMPARE(rig.hub->err_info(), QStringLiteral("没有网络"));
}

// The module's controls kit loads its icon font: a GUI application.
QTEST_MAIN(TestHubQml)
#include "tst_hub_qml.moc"
