// Requests and their callback objects: ids, the request sent to the library,
// replies from request workers routed to the object that asked (or to the
// dispatcher), and objects destroyed before their reply.
#include "hub/network_cb.h"
#include "hub_rig.h"

#include <pellaro/biz.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <string>
#include <thread>

namespace {

// Sends one reply the way a request worker does: from another thread, with a
// buffer that is gone as soon as the call returns.
void replyFromWorker(int event, int64_t msg1, int64_t msg2, const std::string &text)
{
    // The lambda captures by reference and is joined before returning, so `text` outlives it. The
    // heap copy is freed when the lambda ends, right after requestNetCallBack returns, so a reply
    // only arrives intact if the hub copies the text during the call.
    std::thread worker([&] {
        auto buffer = std::make_unique<char[]>(text.size() + 1);
        std::copy(text.begin(), text.end(), buffer.get());
        buffer[text.size()] = '\0';
        BizDelegate::requestNetCallBack(event, msg1, msg2, buffer.get());
    });
    worker.join();
}

// Records each signal of a watched NetworkCB as one string such as "success(r)" or
// "downloading(37)", in order of arrival. A test can then check the whole sequence with a single
// QStringList.
struct Recorder : QObject {
    QStringList seen;
    void watch(NetworkCB &cb)
    {
        connect(&cb, &NetworkCB::success, this, [this](const QString &t) { seen << "success(" + t + ")"; });
        connect(&cb, &NetworkCB::error, this, [this](const QString &t) { seen << "error(" + t + ")"; });
        connect(&cb, &NetworkCB::downloading, this,
            [this](int p) { seen << QStringLiteral("downloading(%1)").arg(p); });
    }
};

} // namespace

class TestNetworkCB : public QObject {
    Q_OBJECT
private slots:
    // Must run first: it checks the first ids of the process.
    void idsCountFrom101();
    void attachSignalsOnChange();
    void requestCarriesTagAndUtf8();
    void replyEventChoosesSignal_data();
    void replyEventChoosesSignal();
    void downloadRepliesKeepOrder();
    void oneObjectTwoRequests();
    void untaggedReplyReachesDispatcher();
    void unexpectedTaggedReplyWarnsAndGoesToDispatcher();
    void destroyedObject_data();
    void destroyedObject();
    void registrationTextNeverLogged();
};

// Ids are given in creation order from 101 and are not reused. After `third` is destroyed, the
// next object gets id + 1, not id. The counter is process-wide, which is why this slot must run
// first.
void TestNetworkCB::idsCountFrom101()
{
    NetworkCB first;
    NetworkCB second;
    QCOMPARE(first.Id(), 101);
    QCOMPARE(second.Id(), 102);
    auto third = std::make_unique<NetworkCB>();
    const int id = third->Id();
    third.reset();
    QCOMPARE(NetworkCB().Id(), id + 1);
}

void TestNetworkCB::attachSignalsOnChange()
{
    NetworkCB cb;
    QSignalSpy attach(&cb, &NetworkCB::attachChanged);
    QSignalSpy numb(&cb, &NetworkCB::attachNumbChanged);
    QVERIFY(!cb.attach().isValid());
    // Setting an equal value twice gives one signal each for attach and attachNumb.
    cb.setAttach(QVariantMap { { "tab", 2 } });
    cb.setAttach(QVariantMap { { "tab", 2 } });
    cb.setAttachNumb(1);
    cb.setAttachNumb(1);
    QCOMPARE(attach.count(), 1);
    QCOMPARE(numb.count(), 1);
}

void TestNetworkCB::requestCarriesTagAndUtf8()
{
    HubRig rig;
    NetworkCB cb;
    rig.log->take();
    // The logged request reads "service.net event url body tag", and the tag is the object's Id().
    // A request without an object logs tag 0 after an empty url and body, hence the three spaces
    // before the 0.
    rig.hub->requestNet(CB_EV_LOGIN_BY_NAME_POST, "", R"({"name":"张三"})", &cb);
    rig.hub->requestNet(CB_EV_NET_CHECK, "", "");
    QCOMPARE(rig.log->take(),
        (QStringList { QStringLiteral("service.net %1  {\"name\":\"张三\"} %2")
                           .arg(CB_EV_LOGIN_BY_NAME_POST)
                           .arg(cb.Id()),
            QStringLiteral("service.net %1   0").arg(CB_EV_NET_CHECK) }));
    QVERIFY(rig.service->lastNetCallback == &BizDelegate::requestNetCallBack);
    // Only the request that carried an object is counted as pending.
    QCOMPARE(rig.hub->pendingCallbackCount(), 1);
}

void TestNetworkCB::replyEventChoosesSignal_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("signal");
    // The error event picks error(), progress picks downloading() with msg1 as the percent, and
    // each listed event picks success() with the reply text.
    QTest::newRow("9999") << int(CB_EV_ERRROR) << "error(r)";
    QTest::newRow("10047") << int(CB_EV_DOWNLOAD_UPDATE_ING) << "downloading(37)";
    for (int event : { CB_EV_XUNFEI_HUACI_OTS_FINISH, CB_EV_MY_FAVORAI_POST, CB_EV_SYS_RECOMM_AI_POST,
             CB_EV_USER_REG_POST, CB_EV_GET_USER_INFO_POST, CB_EV_LOGOUT_USER_INFO_POST,
             CB_EV_LOGIN_BY_NAME_POST, CB_EV_LOGIN_BY_PHONE_POST, CB_EV_CHECK_VERSION_POST,
             CB_EV_DOWNLOAD_UPDATE_GET, CB_EV_USER_PRIZE_GET, CB_EV_SMS_IMAGE_CAPTCHA_GET,
             CB_EV_SEND_SMS_POST, CB_EV_NEW_MYFAVOR_POST, CB_EV_DEL_MYFAVOR_POST, CB_EV_ADD_MYFAVOR_POST,
             CB_EV_VIDEO_LIST_POST, CB_EV_COURSE_RES_POST, CB_EV_LEARNING_TOOLS_POST, CB_EV_GET_TASKINFO_POST,
             CB_EV_JOIN_TASKINFO_POST, CB_EV_GET_USERBLOCKS_POST, CB_EV_URL_PARAMS_MD5_SIGN })
        QTest::addRow("%d", event) << event << "success(r)";
}

void TestNetworkCB::replyEventChoosesSignal()
{
    QFETCH(int, event);
    QFETCH(QString, signal);
    HubRig rig;
    NetworkCB cb;
    Recorder recorder;
    recorder.watch(cb);
    QSignalSpy toDispatcher(rig.hub.get(), &BizDelegate::bizData);
    rig.hub->requestNet(event, "a", "b", &cb);
    // msg2 carries the tag that selects `cb`. msg1 shows up only in the downloading row, where it
    // is the percent.
    replyFromWorker(event, 37, cb.Id(), "r");
    QTRY_COMPARE(recorder.seen, QStringList { signal });
    // A tagged reply to a waiting object reaches that object and never the hub's bizData.
    QCOMPARE(toDispatcher.count(), 0);
}

void TestNetworkCB::downloadRepliesKeepOrder()
{
    HubRig rig;
    NetworkCB cb;
    Recorder recorder;
    recorder.watch(cb);
    rig.hub->requestNet(CB_EV_DOWNLOAD_UPDATE_GET, "https://example.com/u.dmg", "", &cb);
    const int64_t tag = cb.Id();
    QStringList expected;
    // One worker sends 100 progress replies and then the final path. The exact-order comparison
    // shows that cross-thread delivery keeps the sending order.
    std::thread worker([tag] {
        for (int percent = 1; percent <= 100; ++percent) {
            std::string empty;
            BizDelegate::requestNetCallBack(CB_EV_DOWNLOAD_UPDATE_ING, percent, tag, empty.data());
        }
        std::string path = "/tmp/update.dmg";
        BizDelegate::requestNetCallBack(CB_EV_DOWNLOAD_UPDATE_GET, 0, tag, path.data());
    });
    worker.join();
    for (int percent = 1; percent <= 100; ++percent)
        expected << QStringLiteral("downloading(%1)").arg(percent);
    expected << "success(/tmp/update.dmg)";
    QTRY_COMPARE(recorder.seen, expected);
}

void TestNetworkCB::oneObjectTwoRequests()
{
    HubRig rig;
    NetworkCB cb;
    Recorder recorder;
    recorder.watch(cb);
    rig.hub->requestNet(CB_EV_MY_FAVORAI_POST, "", "", &cb);
    rig.hub->requestNet(CB_EV_SYS_RECOMM_AI_POST, "", "", &cb);
    // Two requests through the same object still count as one pending entry.
    QCOMPARE(rig.hub->pendingCallbackCount(), 1);
    // The two replies race from separate threads, so only membership is checked, not order.
    std::thread a([id = cb.Id()] {
        std::string t = "mine";
        BizDelegate::requestNetCallBack(CB_EV_MY_FAVORAI_POST, 0, id, t.data());
    });
    std::thread b([id = cb.Id()] {
        std::string t = "sys";
        BizDelegate::requestNetCallBack(CB_EV_SYS_RECOMM_AI_POST, 0, id, t.data());
    });
    a.join();
    b.join();
    QTRY_COMPARE(recorder.seen.size(), 2);
    QVERIFY(recorder.seen.contains("success(mine)"));
    QVERIFY(recorder.seen.contains("success(sys)"));
}

void TestNetworkCB::untaggedReplyReachesDispatcher()
{
    HubRig rig;
    // This request carries no object. Its reply with msg2 0 becomes the hub's notification map,
    // holding the event and the raw text as data.
    rig.hub->requestNet(CB_EV_NET_CHECK, "", "");
    replyFromWorker(CB_EV_REG_INFO_POST, 0, 0, "{\"logo\":\"https://x\"}");
    QTRY_VERIFY(rig.hub->notification().isValid());
    const QVariantMap map = rig.hub->notification().toMap();
    QCOMPARE(map.value("event").toInt(), int(CB_EV_REG_INFO_POST));
    QCOMPARE(map.value("data").toString(), QString("{\"logo\":\"https://x\"}"));
}

void TestNetworkCB::unexpectedTaggedReplyWarnsAndGoesToDispatcher()
{
    HubRig rig;
    NetworkCB cb;
    Recorder recorder;
    recorder.watch(cb);
    QSignalSpy toDispatcher(rig.hub.get(), &BizDelegate::bizData);
    rig.hub->requestNet(CB_EV_NET_POST, "https://example.com", "{}", &cb);
    // The warning is emitted when the reply is handled, so it must be expected before the reply is
    // sent. The text must match exactly, or the test fails on an unexpected warning.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("-----------不应该走这里，需优化 %1").arg(CB_EV_NET_POST)));
    replyFromWorker(CB_EV_NET_POST, 1, cb.Id(), "body");
    QTRY_COMPARE(toDispatcher.count(), 1);
    // This event is not one routed to an object, so it goes to bizData with the tag as the third
    // argument, and the object receives nothing.
    QCOMPARE(toDispatcher.at(0).at(2).toLongLong(), qint64(cb.Id()));
    QCOMPARE(recorder.seen, QStringList {});
}

void TestNetworkCB::destroyedObject_data()
{
    QTest::addColumn<bool>("afterReplyQueued");
    QTest::newRow("destroyed before the reply") << false;
    QTest::newRow("destroyed while the reply waits in the queue") << true;
}

void TestNetworkCB::destroyedObject()
{
    QFETCH(bool, afterReplyQueued);
    HubRig rig;
    auto cb = std::make_unique<NetworkCB>();
    const int id = cb->Id();
    rig.hub->requestNet(CB_EV_GET_USER_INFO_POST, "", "", cb.get());
    rig.hub->requestNet(CB_EV_CHECK_VERSION_POST, "", "", cb.get());
    // First row: the object is gone before any reply is sent. Second row: both replies are queued
    // from their threads while the object still exists, and it is destroyed before they are
    // delivered.
    if (!afterReplyQueued)
        cb.reset();
    replyFromWorker(CB_EV_GET_USER_INFO_POST, 0, id, R"({"user":"u"})");
    replyFromWorker(CB_EV_ERRROR, -1000, id, R"({"errorcode":-1000,"target":"ver"})");
    // Has no effect in the first row, where the pointer is already empty.
    cb.reset();
    // The error reply still reaches err_info although its object is gone. In both rows the pending
    // count then drops to zero.
    QTRY_COMPARE(rig.hub->err_info(), QString(R"({"errorcode":-1000,"target":"ver"})"));
    QCOMPARE(rig.hub->pendingCallbackCount(), 0);
    // The success had nowhere to go: nothing of the hub shows it.
    QVERIFY(!rig.hub->notification().isValid());
}

namespace {
// A plain message handler cannot carry state, so it writes through this pointer. The pointer is
// set just before the handler is installed and cleared after the previous one is restored.
QStringList *capturedMessages = nullptr;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    *capturedMessages << message;
}
} // namespace

void TestNetworkCB::registrationTextNeverLogged()
{
    // The device-information reply carries the user's token and the partner
    // key; whichever way it arrives, it reaches the UI but no log line.
    const std::string secret = R"({"token":"tk-5f3a9","partnerKey":"pk-77c1"})";
    HubRig rig;
    NetworkCB cb;
    rig.hub->requestNet(CB_EV_NET_CHECK, "", "", &cb);
    QStringList messages;
    capturedMessages = &messages;
    // Installed after the request, so only the lines logged while the replies are handled are
    // captured.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // The same text arrives twice: once tagged to `cb`, which takes the warning path to the
    // dispatcher, and once untagged.
    replyFromWorker(CB_EV_REG_INFO_POST, 0, cb.Id(), secret);
    replyFromWorker(CB_EV_REG_INFO_POST, 0, 0, secret);
    QTRY_VERIFY(rig.hub->notification().isValid());
    // Handles any delivery still queued before the previous handler comes back, so its log lines
    // are captured too.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    QCOMPARE(rig.hub->notification().toMap().value("data").toString(), QString::fromStdString(secret));
    // Without at least one captured line, the loop below would pass without checking anything.
    QVERIFY(!messages.isEmpty()); // the tagged reply's warning line
    for (const QString &line : messages) {
        QVERIFY2(!line.contains("tk-5f3a9") && !line.contains("pk-77c1"), qPrintable(line));
    }
}

// The test runs with a QCoreApplication, whose event loop is what delivers the replies queued from
// worker threads.
QTEST_GUILESS_MAIN(TestNetworkCB)
#include "tst_network_cb.moc"
