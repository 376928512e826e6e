// The receiver watcher: the key format, the report-descriptor reading it relies
// on, its bookkeeping over scripted device events, the udev source on this
// machine, and the shipped udev rule.
#include "device/hid/device_key.h"
#include "device/hid/hid_report_descriptor.h"
#include "device/hid/qdevicewatcher.h"
#include "device/hid/qdevicewatcher_p.h"
#include "device/hid/receiver_ids.h"
#include "device/hid/udev_hid_event_source.h"
#include "fake_hid_event_source.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <memory>

using Usages = QList<QPair<uint, uint>>;

namespace {

// Usage page of the receiver's command interface; written in decimal, 65283, it ends every key the
// watcher reports.
constexpr std::uint32_t kCmdPage = 0xFF03;

// Builds an interface with one top-level usage, usage 0, on the given page. The default page suits
// receiver ids.
HidInterfaceInfo receiver(
    const QString &path, std::uint32_t vendor, std::uint32_t product, std::uint32_t page = kCmdPage)
{
    return HidInterfaceInfo { path, vendor, product, { { page, 0 } } };
}

// A watcher on the fake source, with spies on its three signals.
struct Rig {
    // Control taken from the source before the watcher owns it, so it stays reachable afterwards.
    std::shared_ptr<FakeHidEventSource::Control> events;
    QDeviceWatcher watcher;
    QSignalSpy added { &watcher, &QDeviceWatcher::deviceAdded };
    QSignalSpy removed { &watcher, &QDeviceWatcher::deviceRemoved };
    QSignalSpy changed { &watcher, &QDeviceWatcher::deviceChanged };

    Rig()
        : Rig(std::make_unique<FakeHidEventSource>())
    {
    }
    // events is declared before watcher, so source->control() runs before the source is moved into
    // the watcher.
    explicit Rig(std::unique_ptr<FakeHidEventSource> source)
        : events(source->control())
        , watcher(std::move(source))
    {
    }

    // Collects each emission's first argument, the device key, in emission order.
    static QStringList keys(const QSignalSpy &spy)
    {
        QStringList result;
        for (const auto &args : spy)
            result << args.at(0).toString();
        return result;
    }
};

} // namespace

class TestDeviceWatcher : public QObject {
    Q_OBJECT
private slots:
    void deviceKey_data();
    void deviceKey();
    void descriptor_data();
    void descriptor();
    void receiverMatching_data();
    void receiverMatching();
    void presentAtStartReportedOnceLoopTurns();
    void bookkeeping();
    void stopAndFailedStart();
    void stopBeforeLoopTurnsDropsPresentScan();
    void hidIdParsing_data();
    void hidIdParsing();
    void udevSourceOnThisMachine();
    void udevRuleGrantsBothReceivers_data();
    void udevRuleGrantsBothReceivers();
    void udevRuleGrantsNoOtherDevice();
};

void TestDeviceWatcher::deviceKey_data()
{
    QTest::addColumn<uint>("vendor");
    QTest::addColumn<uint>("product");
    QTest::addColumn<uint>("page");
    QTest::addColumn<QString>("key");
    // Vendor and product appear as four lower-case hex digits, and the page in decimal, so 0xFF03
    // becomes 65283.
    QTest::newRow("first receiver") << 0x28E9u << 0x1830u << 0xFF03u << "28e9:1830:65283";
    QTest::newRow("second receiver") << 0xABC9u << 0xCA89u << 0xFF03u << "abc9:ca89:65283";
    // The same 0x0ABC gives "0abc" as vendor but " abc" as product, so the two fields pad
    // differently.
    QTest::newRow("short ids: vendor 0-filled, product space-filled")
        << 0x0ABCu << 0x0ABCu << 1u << "0abc: abc:1";
    // Zero ids keep the fixed widths: four zeros, then three spaces and a zero.
    QTest::newRow("nothing reported") << 0u << 0u << 0u << "0000:   0:0";
}

void TestDeviceWatcher::deviceKey()
{
    QFETCH(uint, vendor);
    QFETCH(uint, product);
    QFETCH(uint, page);
    QFETCH(QString, key);
    QCOMPARE(DeviceKey::format(vendor, product, page), key);
}

void TestDeviceWatcher::descriptor_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<Usages>("usages");
    QTest::addColumn<uint>("primaryPage");

    // Page FF03, usage 1, one application collection holding an input report.
    const QByteArray vendor = "0603ff 0901 a101 0940 1500 26ff00 7508 953f 8102 c0";
    QTest::newRow("vendor interface") << vendor << Usages { { 0xFF03, 1 } } << 0xFF03u;
    // Only collections opened at depth zero count, so the inner a100 adds nothing. The first
    // collection's page 0x0001 is the primary page.
    QTest::newRow("two top-level collections, nested ones not counted")
        << QByteArray("0601 00 0902 a101 0901 a100 c0 c0 0605ff 0900 a101 c0").replace(" ", "")
        << Usages { { 0x0001, 2 }, { 0xFF05, 0 } } << 0x0001u;
    // A usage given before its page still takes the page in force when the collection opens.
    QTest::newRow("usage before its page")
        << QByteArray("0901 0603ff a101 c0") << Usages { { 0xFF03, 1 } } << 0xFF03u;
    // The four-byte usage holds page 0xFF03 in its high half, overriding the global page 0x0001
    // set before it.
    QTest::newRow("four-byte usage carries its page")
        << QByteArray("0501 0b010003ff a101 c0") << Usages { { 0xFF03, 1 } } << 0xFF03u;
    // a4 pushes the global state and b4 pops it, so page 0xFF01 set between them is gone before
    // the collection.
    QTest::newRow("push and pop restore the page")
        << QByteArray("0603ff a4 0601ff b4 0901 a101 c0") << Usages { { 0xFF03, 1 } } << 0xFF03u;
    // fe opens a long item with data size 02, so fe 02 10 aa bb is skipped as one item.
    QTest::newRow("long item skipped")
        << QByteArray("fe0210aabb 0603ff 0901 a101 c0") << Usages { { 0xFF03, 1 } } << 0xFF03u;
    QTest::newRow("collection without usage")
        << QByteArray("0603ff a101 c0") << Usages { { 0xFF03, 0 } } << 0xFF03u;
    // The final 06 lacks one of its two data bytes. Parsing stops there, but the collection
    // already closed is kept.
    QTest::newRow("truncated item stops, earlier collections kept")
        << QByteArray("0603ff 0901 a101 c0 0602") << Usages { { 0xFF03, 1 } } << 0xFF03u;
    QTest::newRow("truncated long item") << QByteArray("fe") << Usages {} << 0u;
    QTest::newRow("long item running past the end") << QByteArray("fe20") << Usages {} << 0u;
    QTest::newRow("empty") << QByteArray() << Usages {} << 0u;
    QByteArray deepPush;
    for (int i = 0; i < 1000; ++i)
        deepPush += "a4";
    // A thousand nested pushes spoil the whole descriptor: the later collection is not reported
    // and the primary page is 0.
    QTest::newRow("bogus push depth") << deepPush + "0603ff a101 c0" << Usages {} << 0u;
}

void TestDeviceWatcher::descriptor()
{
    QFETCH(QByteArray, hex);
    QFETCH(Usages, usages);
    QFETCH(uint, primaryPage);
    // Spaces in the hex column are stripped before decoding.
    const QByteArray bytes = QByteArray::fromHex(hex.replace(' ', ""));
    const std::span data(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));

    Usages actual;
    for (const auto &u : HidReportDescriptor::topLevelUsages(data))
        actual.append({ u.page, u.usage });
    QCOMPARE(actual, usages);
    // Every row expects the page of the first top-level usage, or 0 when there is none.
    QCOMPARE(HidReportDescriptor::primaryUsagePage(data), primaryPage);
}

void TestDeviceWatcher::receiverMatching_data()
{
    QTest::addColumn<uint>("vendor");
    QTest::addColumn<uint>("product");
    QTest::addColumn<Usages>("usages");
    QTest::addColumn<bool>("matches");
    QTest::newRow("first receiver") << 0x28E9u << 0x1830u << Usages { { 0xFF03, 0 } } << true;
    QTest::newRow("second receiver") << 0xABC9u << 0xCA89u << Usages { { 0xFF03, 1 } } << true;
    // The command page matches even when another usage comes first.
    QTest::newRow("command page not primary")
        << 0x28E9u << 0x1830u << Usages { { 0xFF05, 0 }, { 0xFF03, 0 } } << true;
    // Page 0xFF05 alone is not enough; the interface must also carry 0xFF03.
    QTest::newRow("companion interface only") << 0x28E9u << 0x1830u << Usages { { 0xFF05, 0 } } << false;
    // Ids match only as a pair: the first receiver's vendor with the second's product is rejected.
    QTest::newRow("ids crossed") << 0x28E9u << 0xCA89u << Usages { { 0xFF03, 0 } } << false;
    QTest::newRow("other device on the page") << 0x1234u << 0x5678u << Usages { { 0xFF03, 0 } } << false;
    // An interface with no top-level usages never matches, even with receiver ids.
    QTest::newRow("no descriptor") << 0x28E9u << 0x1830u << Usages {} << false;
}

void TestDeviceWatcher::receiverMatching()
{
    QFETCH(uint, vendor);
    QFETCH(uint, product);
    QFETCH(Usages, usages);
    QFETCH(bool, matches);
    HidInterfaceInfo info { "/sys/x/hidraw0", vendor, product, {} };
    for (const auto &[page, usage] : usages)
        info.usages.push_back({ page, usage });
    QCOMPARE(QDeviceWatcherPrivate::matchesReceiver(info), matches);
}

void TestDeviceWatcher::presentAtStartReportedOnceLoopTurns()
{
    Rig rig;
    // Only two of the four are receivers on page 0xFF03. The 0x046D interface has other ids, and
    // hidraw2 carries only 0xFF05.
    rig.events->present = { receiver("/sys/a/hidraw0", 0x28E9, 0x1830),
        receiver("/sys/m/hidraw1", 0x046D, 0xC52B), receiver("/sys/a/hidraw2", 0x28E9, 0x1830, 0xFF05),
        receiver("/sys/b/hidraw3", 0xABC9, 0xCA89) };
    QVERIFY(!rig.watcher.isRunning());
    QVERIFY(rig.watcher.start());
    QVERIFY(rig.watcher.isRunning());
    // start reports nothing itself; the present interfaces are scanned once the event loop turns.
    QCOMPARE(rig.added.size(), 0);

    QCoreApplication::processEvents();
    QCOMPARE(Rig::keys(rig.added), (QStringList { "28e9:1830:65283", "abc9:ca89:65283" }));
    QCOMPARE(rig.events->presentScans, 1);
    // A second turn neither scans nor reports again.
    QCoreApplication::processEvents();
    QCOMPARE(rig.added.size(), 2);

    // Pulled out later: reported with the key it was added under.
    rig.events->remove("/sys/b/hidraw3");
    QCOMPARE(Rig::keys(rig.removed), QStringList { "abc9:ca89:65283" });
    QCOMPARE(rig.changed.size(), 0);
}

void TestDeviceWatcher::bookkeeping()
{
    Rig rig;
    QVERIFY(rig.watcher.start());
    QCoreApplication::processEvents();

    rig.events->arrive(receiver("/sys/a/hidraw4", 0x28E9, 0x1830));
    rig.events->arrive(receiver("/sys/m/hidraw5", 0x046D, 0xC52B)); // not a receiver
    // The same interface reported again, now under other ids: the key is replaced.
    rig.events->arrive(receiver("/sys/a/hidraw4", 0xABC9, 0xCA89));
    // The repeated path is added again under its new key, while the non-receiver produces nothing.
    QCOMPARE(Rig::keys(rig.added), (QStringList { "28e9:1830:65283", "abc9:ca89:65283" }));

    rig.events->remove("/sys/a/hidraw4");
    rig.events->remove("/sys/a/hidraw4"); // already gone
    rig.events->remove("/sys/m/hidraw5"); // never reported
    rig.events->remove("/sys/unknown/hidraw9");
    // Removal is reported once, with the latest key. Repeats and unknown paths are ignored.
    QCOMPARE(Rig::keys(rig.removed), QStringList { "abc9:ca89:65283" });
    QCOMPARE(rig.changed.size(), 0);
}

void TestDeviceWatcher::stopAndFailedStart()
{
    {
        Rig rig;
        // Stopping a watcher that never started succeeds without touching the source.
        QVERIFY(rig.watcher.stop()); // never started
        QVERIFY(!rig.watcher.isRunning());
        QCOMPARE(rig.events->stops, 0);

        QVERIFY(rig.watcher.start());
        rig.events->arrive(receiver("/sys/a/hidraw4", 0x28E9, 0x1830));
        QVERIFY(rig.watcher.stop());
        QVERIFY(!rig.watcher.isRunning());
        QVERIFY(!rig.events->running);

        // A restart forgets what the stopped watcher knew.
        QVERIFY(rig.watcher.start());
        // Nothing is emitted, because the restarted watcher has no entry for this path.
        rig.events->remove("/sys/a/hidraw4");
        QCOMPARE(rig.removed.size(), 0);
    }
    {
        Rig rig;
        // A failing source start must leave the watcher stopped and skip the present scan
        // entirely.
        rig.events->startSucceeds = false;
        rig.events->present = { receiver("/sys/a/hidraw0", 0x28E9, 0x1830) };
        QVERIFY(!rig.watcher.start());
        QVERIFY(!rig.watcher.isRunning());
        QCoreApplication::processEvents();
        QCOMPARE(rig.added.size(), 0);
        QCOMPARE(rig.events->presentScans, 0);
    }
    {
        // Destroying a running watcher stops its source.
        auto source = std::make_unique<FakeHidEventSource>();
        // The control is taken before the watcher owns the source, so it can be checked after the
        // watcher is destroyed.
        const auto events = source->control();
        auto watcher = std::make_unique<QDeviceWatcher>(std::move(source));
        QVERIFY(watcher->start());
        // Destroys the running watcher while its present scan is still pending.
        watcher.reset();
        QVERIFY(!events->running);
        QCoreApplication::processEvents(); // the pending scan lapses with the watcher
        QCOMPARE(events->presentScans, 0);
    }
}

void TestDeviceWatcher::stopBeforeLoopTurnsDropsPresentScan()
{
    // After start, stop and start again before the loop turns, only one scan runs and the receiver
    // is reported once.
    Rig rig;
    rig.events->present = { receiver("/sys/a/hidraw0", 0x28E9, 0x1830) };
    QVERIFY(rig.watcher.start());
    QVERIFY(rig.watcher.stop());
    QVERIFY(rig.watcher.start());
    QCoreApplication::processEvents();
    QCOMPARE(rig.events->presentScans, 1);
    QCOMPARE(rig.added.size(), 1);
}

void TestDeviceWatcher::hidIdParsing_data()
{
    QTest::addColumn<QString>("hidId");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("vendor");
    QTest::addColumn<uint>("product");
    // The id has three colon-separated hex fields; vendor and product come from the last two.
    QTest::newRow("usb receiver") << "0003:000028E9:00001830" << true << 0x28E9u << 0x1830u;
    QTest::newRow("lower case") << "0003:0000abc9:0000ca89" << true << 0xABC9u << 0xCA89u;
    QTest::newRow("missing product") << "0003:000028E9" << false << 0u << 0u;
    QTest::newRow("not hex") << "0003:zz:1830" << false << 0u << 0u;
    // 0x128E9 does not fit in 16 bits, so the id is rejected.
    QTest::newRow("too wide") << "0003:000128E9:00001830" << false << 0u << 0u;
    QTest::newRow("empty") << "" << false << 0u << 0u;
}

void TestDeviceWatcher::hidIdParsing()
{
    QFETCH(QString, hidId);
    QFETCH(bool, ok);
    QFETCH(uint, vendor);
    QFETCH(uint, product);
    const auto id = UdevHidEventSource::parseHidId(hidId);
    QCOMPARE(id.has_value(), ok);
    if (ok) {
        QCOMPARE(id->vendorId, vendor);
        QCOMPARE(id->productId, product);
    }
}

// The real udev source: whatever this machine has (often no hidraw node at all
// in a container), starting, listing and stopping must hold together.
void TestDeviceWatcher::udevSourceOnThisMachine()
{
    UdevHidEventSource source;
    // The handlers are empty; only whether start succeeds matters here.
    const bool started = source.start([](const HidInterfaceInfo &) {}, [](const QString &) {});
    const auto present = source.present();
    for (const auto &info : present)
        QVERIFY(info.path.startsWith("/sys/"));
    source.stop();
    // A second stop must be harmless.
    source.stop();
    QCoreApplication::processEvents();

    QDeviceWatcher watcher;
    QSignalSpy added(&watcher, &QDeviceWatcher::deviceAdded);
    // The default watcher must start exactly when the bare source did on this machine.
    QCOMPARE(watcher.start(), started);
    QCoreApplication::processEvents();
    for (const auto &args : added)
        QVERIFY(args.at(0).toString().endsWith(":65283"));
    QVERIFY(watcher.stop());
    QVERIFY(!watcher.isRunning());
    // The count depends on the machine, so it is logged, not checked.
    qInfo("udev monitor %s, %d hidraw node(s) present", started ? "started" : "unavailable",
        int(present.size()));
}

// The rows come from the receivers' one list, so a receiver added there
// fails here until the rule grants it too.
void TestDeviceWatcher::udevRuleGrantsBothReceivers_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    for (const usb_receiver::Id &id : usb_receiver::kReceivers) {
        // Four lower-case hex digits, so 0x28E9 becomes "28e9", the form the rule writes its ATTRS
        // ids in.
        const QString vendor = QStringLiteral("%1").arg(id.vendorId, 4, 16, QLatin1Char('0'));
        const QString product = QStringLiteral("%1").arg(id.productId, 4, 16, QLatin1Char('0'));
        QTest::newRow(qPrintable(vendor + ':' + product)) << vendor << product;
    }
}

void TestDeviceWatcher::udevRuleGrantsBothReceivers()
{
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFile file(QStringLiteral(PELLARO_UDEV_RULE));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int granting = 0;
    // Blank and comment lines are skipped. Each other line is split at commas, and each key is
    // trimmed.
    for (const QString &raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QStringList keys = line.split(QRegularExpression(",\\s*"));
        for (QString &k : keys)
            k = k.trimmed();
        // A line grants the device only with all four keys: the hidraw subsystem, both ids and the
        // uaccess tag, in any order.
        if (keys.contains(QStringLiteral("SUBSYSTEM==\"hidraw\""))
            && keys.contains(QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(vendor))
            && keys.contains(QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(product))
            && keys.contains(QStringLiteral("TAG+=\"uaccess\"")))
            ++granting;
    }
    // Exactly one line must grant each receiver, so a duplicate line fails as surely as a missing
    // one.
    QCOMPARE(granting, 1);
}

// Nothing but the receivers of the list: a rule line whose ids are not in it
// would give the seat's user a device the program never opens.
void TestDeviceWatcher::udevRuleGrantsNoOtherDevice()
{
    QFile file(QStringLiteral(PELLARO_UDEV_RULE));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    // Vendor must precede product on the line, and only four lower-case hex digits match.
    static const QRegularExpression ids(
        QStringLiteral("ATTRS\\{idVendor\\}==\"([0-9a-f]{4})\".*ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\""));
    for (const QString &raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QRegularExpressionMatch match = ids.match(line);
        QVERIFY2(match.hasMatch(), qPrintable("a rule line without both ids: " + line));
        // A capture holds four hex digits, so the 16-bit cast loses nothing.
        const auto vendor = static_cast<std::uint16_t>(match.captured(1).toUInt(nullptr, 16));
        const auto product = static_cast<std::uint16_t>(match.captured(2).toUInt(nullptr, 16));
        // The pair must match one listed receiver as a pair, not as ids taken from two different
        // receivers.
        const bool known = std::any_of(usb_receiver::kReceivers.begin(), usb_receiver::kReceivers.end(),
            [&](const usb_receiver::Id &id) { return id.vendorId == vendor && id.productId == product; });
        QVERIFY2(known, qPrintable("not a receiver: " + line));
    }
}

// Runs the tests with a core application, whose event loop the tests turn with processEvents.
QTEST_GUILESS_MAIN(TestDeviceWatcher)
#include "tst_device_watcher.moc"
