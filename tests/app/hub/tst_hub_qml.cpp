// A page's view of the hub: QML makes a request with its own NetworkCB and
// hears the reply that a request worker sends; a request without one answers
// through the hub's properties.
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
    void pageRequestReceivesItsReply();
};

void TestHubQml::pageRequestReceivesItsReply()
{
    HubRig rig;
    FakeAppInfo appInfo(QStringLiteral("zh_CN"));
    FakeSettingsHelper settings;
    TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(&appInfo, &settings, rig.hub.get()));

    QQmlEngine engine;
    TobrinModule::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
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
                BizDelegate.requestNet(10042, "", "{}", cb)
                BizDelegate.requestNet(10061, "", "")
            }
        }
    )",
        QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    rig.log->take();
    QVERIFY(QMetaObject::invokeMethod(page.get(), "ask"));

    const QStringList sent = rig.log->take();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).startsWith("service.net 10042  {} "));
    const int tag = sent.at(0).section(' ', -1).toInt();
    QVERIFY(tag > 100);
    QCOMPARE(sent.at(1), QString("service.net 10061   0"));

    replyFromWorker(CB_EV_DOWNLOAD_UPDATE_ING, 50, tag, "");
    replyFromWorker(CB_EV_GET_USER_INFO_POST, 0, tag, R"({"nick":"小明"})");
    replyFromWorker(CB_EV_REG_INFO_POST, 0, 0, "{}");
    QTRY_COMPARE(page->property("answer").toString(), QString(R"({"nick":"小明"})"));
    QCOMPARE(page->property("progress").toList(), QVariantList { 50 });
    QCOMPARE(rig.hub->notification().toMap().value("event").toInt(), int(CB_EV_REG_INFO_POST));
}

// The module's controls kit loads its icon font: a GUI application.
QTEST_MAIN(TestHubQml)
#include "tst_hub_qml.moc"
