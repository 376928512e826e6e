// The USB receiver transport against a scripted HID library: which interface it
// opens, the frames it writes and the pauses between them (in virtual time),
// and how its reader hands reports over and ends.
#include "device/hid/command_report.h"
#include "device/hid/hid_api_manager.h"
#include "device/hid/hidraw_backend.h"
#include "recording_report_sink.h"
#include "scripted_hid_backend.h"
#include "transport_log.h"
#include "virtual_clock.h"

#include <pellaro/biz.h>

#include <QElapsedTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using Kind = TransportLog::Kind;
using Entries = std::vector<HidDeviceEntry>;
using Bytes = std::vector<std::uint8_t>;

// Registering these aliases as metatypes lets QTest data columns hold them and lets QFETCH read
// them back; without it the `_data` functions would not compile.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Bytes)
using Send = std::function<void(HIDApiManager &)>;
// A Send row carries a callable that invokes one transport method, so one data-driven test can
// exercise each send method in turn.
Q_DECLARE_METATYPE(Send)

namespace {

// Both receiver ID pairs come from the transport's own constants, so the scripted devices match
// whatever IDs the transport searches for.
constexpr std::uint16_t kVendor1 = HIDApiManager::kReceiverVendorId;
constexpr std::uint16_t kProduct1 = HIDApiManager::kReceiverProductId;
constexpr std::uint16_t kVendor2 = HIDApiManager::kSecondReceiverVendorId;
constexpr std::uint16_t kProduct2 = HIDApiManager::kSecondReceiverProductId;
// The selection rows show that an interface on this usage page is the one opened, but only when an
// interface on kCompanionPage is also present on the same receiver.
constexpr std::uint16_t kCmdPage = 0xFF03;
constexpr std::uint16_t kCompanionPage = 0xFF05;
// An unrelated usage page, used for fillers and extra interfaces that selection must skip.
constexpr std::uint16_t kOtherPage = 0x0001;

// Only the path and usage page matter to the selection rules tested here; the two middle fields
// are left zero.
HidDeviceEntry entry(std::string path, std::uint16_t page)
{
    return HidDeviceEntry { std::move(path), 0, 0, page };
}

// A receiver whose interfaces are `fillers` others, then the given ones.
Entries withFillers(std::size_t fillers, Entries head, Entries tail)
{
    // The fillers go after `head` and before `tail`. For example, withFillers(49, {ff05}, {ff03})
    // yields 51 entries with the ff03 entry at index 50.
    for (std::size_t i = 0; i < fillers; ++i)
        head.push_back(entry("filler" + std::to_string(i), kOtherPage));
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Pads the given prefix with zeros to 64 bytes, the length of every written command frame. For
// example, frame({0x0A, 0x02, 0xAC}) is those three bytes followed by 61 zeros.
Bytes frame(std::initializer_list<std::uint8_t> prefix)
{
    Bytes bytes(prefix);
    bytes.resize(64, 0);
    return bytes;
}

// Keeps only each entry's value, so event sequences compare as plain number vectors in one
// QCOMPARE.
std::vector<long long> eventNumbers(const std::vector<TransportLog::Entry> &events)
{
    std::vector<long long> numbers;
    for (const auto &e : events)
        numbers.push_back(e.value);
    return numbers;
}

// One transport on the scripted library, with its log and virtual clock.
struct Rig {
    VirtualClock clock;
    // The log timestamps entries with the virtual clock, so every time checked below is virtual
    // milliseconds, not wall time.
    TransportLog log { clock };
    // The state is shared with the backend, so tests can still script devices, reads and write
    // results after the backend has been moved into the transport.
    std::shared_ptr<ScriptedHidBackend::State> hid;
    std::unique_ptr<HIDApiManager> transport;

    // `realTime`: the transport's own sleep instead of the virtual clock.
    explicit Rig(bool realTime = false)
    {
        // The backend and report sink both write into the same log, so opens, reads, writes and
        // handed-over reports end up in one ordered record.
        auto backend = std::make_unique<ScriptedHidBackend>(log);
        hid = backend->state();
        transport
            = std::make_unique<HIDApiManager>(std::move(backend), std::make_unique<RecordingReportSink>(log),
                realTime ? HIDApiManager::SleepFunction {} : clock.sleeper(), 5ms);
        // DirectConnection runs the slot on whichever thread emits, so each event entry records
        // the emitting thread and the transport's open state at that moment; tests use both to
        // tell reader-thread events from caller-thread ones.
        QObject::connect(
            transport.get(), &HIDApiManager::updateState, transport.get(),
            [this](int event, qint64 msg1, qint64 msg2, const QString &data) {
                // Every updateState emission is expected to carry zero for both message numbers
                // and empty data; QCOMPARE fails the current test from inside the slot.
                QCOMPARE(msg1, 0);
                QCOMPARE(msg2, 0);
                QVERIFY(data.isEmpty());
                log.add({ .kind = Kind::Event, .value = event, .open = transport->isOpen() });
            },
            Qt::DirectConnection);
    }

    // Installs the first receiver with one command-page and one companion-page interface, the
    // minimum set for openDev to succeed.
    void plugReceiver()
    {
        ScriptedHidBackend::setDevices(*hid, kVendor1, kProduct1,
            { entry("/dev/hidraw-ff03", kCmdPage), entry("/dev/hidraw-ff05", kCompanionPage) });
    }
};

} // namespace

class TestHIDApiManager : public QObject {
    Q_OBJECT
private slots:
    void commandReports_data();
    void commandReports();
    void selection_data();
    void selection();
    void openSequence();
    void readerHandsEveryReadOverAndEndsOnFailure();
    void reopenStopsOldReaderQuietly();
    void destructionIsSilent();
    void closeWithNothingOpenTakes200ms();
    void sendsWhileClosedDoNothing_data();
    void sendsWhileClosedDoNothing();
    void sends_data();
    void sends();
    void failedWritesAreLoggedOncePerRun();
    void hidrawBackendOnThisMachine();
};

// Each row pairs a CommandReport factory's bytes with the 64-byte frame it must produce: report
// prefix 0x0A, a length byte, the command byte, then any argument.
void TestHIDApiManager::commandReports_data()
{
    QTest::addColumn<Bytes>("actual");
    QTest::addColumn<Bytes>("expected");
    auto bytes = [](const CommandReport &r) { return Bytes(r.bytes().begin(), r.bytes().end()); };
    QTest::newRow("serial number") << bytes(CommandReport::serialNumber()) << frame({ 0x0A, 0x02, 0xAC });
    QTest::newRow("firmware version")
        << bytes(CommandReport::firmwareVersion()) << frame({ 0x0A, 0x02, 0xA3 });
    QTest::newRow("heartbeat") << bytes(CommandReport::heartbeat()) << frame({ 0x0A, 0x03, 0x41, 0x00 });
    QTest::newRow("mic mode 3") << bytes(CommandReport::micVoiceMode(3)) << frame({ 0x0A, 0x03, 0xAA, 0x03 });
    QTest::newRow("dpi 53") << bytes(CommandReport::dpi(53)) << frame({ 0x0A, 0x03, 0x22, 53 });
    QTest::newRow("record state 1") << bytes(CommandReport::micRecordState(1))
                                    << frame({ 0x0A, 0x03, 0xA6, 0x01 });
    // 0xFF is used so the check shows that a top-of-range argument byte survives into the short
    // form; bleBytes is expected to be exactly the first 8 bytes of the full frame.
    const CommandReport dpi = CommandReport::dpi(0xFF);
    QTest::newRow("ble: first 8 bytes") << Bytes(dpi.bleBytes().begin(), dpi.bleBytes().end())
                                        << Bytes { 0x0A, 0x03, 0x22, 0xFF, 0, 0, 0, 0 };
}

void TestHIDApiManager::commandReports()
{
    QFETCH(Bytes, actual);
    QFETCH(Bytes, expected);
    QCOMPARE(actual, expected);
}

// The rows show that the second receiver is enumerated only when the first returns no entries.
// Within one receiver, both pages must appear among the first 51 entries, and when several
// command-page entries appear, the last one is opened.
void TestHIDApiManager::selection_data()
{
    QTest::addColumn<Entries>("first");
    QTest::addColumn<Entries>("second");
    QTest::addColumn<QString>("unopenable");
    QTest::addColumn<QString>("opened"); // empty: openDev fails
    // How many Enumerate calls openDev must make: 1 when the first receiver lists anything,
    // otherwise 2.
    QTest::addColumn<int>("enumerations");

    const Entries first { entry("a-ff05", kCompanionPage), entry("a-ff03", kCmdPage) };
    const Entries second { entry("b-ff03", kCmdPage), entry("b-ff05", kCompanionPage) };
    QTest::newRow("both receivers: the first") << first << second << ""
                                               << "a-ff03" << 1;
    QTest::newRow("only the second") << Entries {} << second << ""
                                     << "b-ff03" << 2;
    QTest::newRow("no receiver") << Entries {} << Entries {} << ""
                                 << "" << 2;
    // The first receiver lists entries but has no companion page, so opening fails after a single
    // enumeration and the complete second receiver is never looked at.
    QTest::newRow("ff03 without ff05; second not consulted")
        << Entries { entry("a-ff03", kCmdPage), entry("a-mouse", kOtherPage) } << second << ""
        << "" << 1;
    QTest::newRow("ff05 without ff03") << Entries { entry("a-ff05", kCompanionPage) } << Entries {} << ""
                                       << "" << 1;
    // Of two command-page entries, the later one in enumeration order is the one opened.
    QTest::newRow("two ff03: the later") << Entries { entry("a-ff03-1", kCmdPage),
        entry("a-ff05", kCompanionPage), entry("a-ff03-2", kCmdPage) }
                                         << Entries {} << ""
                                         << "a-ff03-2" << 1;
    // Index 0 is the ff05, 49 fillers, so the ff03 is the 51st entry (index 50).
    QTest::newRow("ff03 at place 51 is seen")
        << withFillers(49, { entry("a-ff05", kCompanionPage) }, { entry("a-ff03-51", kCmdPage) })
        << Entries {} << ""
        << "a-ff03-51" << 1;
    // 50 fillers push the command page to index 51, one beyond the 51 entries that are examined,
    // so opening fails even though the companion page is at index 0.
    QTest::newRow("ff03 at place 52 is not")
        << withFillers(50, { entry("a-ff05", kCompanionPage) }, { entry("a-ff03-52", kCmdPage) })
        << Entries {} << ""
        << "" << 1;
    // The same limit applies to the companion page: at index 51 it is not found, so the command
    // page at index 0 is not opened.
    QTest::newRow("ff05 at place 52 is not")
        << withFillers(50, { entry("a-ff03", kCmdPage) }, { entry("a-ff05-52", kCompanionPage) })
        << Entries {} << ""
        << "" << 1;
    // When the chosen path cannot be opened, openDev fails without falling back to the second
    // receiver; only one enumeration happens.
    QTest::newRow("open fails") << first << second << "a-ff03"
                                << "" << 1;
}

void TestHIDApiManager::selection()
{
    QFETCH(Entries, first);
    QFETCH(Entries, second);
    QFETCH(QString, unopenable);
    QFETCH(QString, opened);
    QFETCH(int, enumerations);

    Rig rig;
    ScriptedHidBackend::setDevices(*rig.hid, kVendor1, kProduct1, first);
    ScriptedHidBackend::setDevices(*rig.hid, kVendor2, kProduct2, second);
    // Rows with an empty `unopenable` insert an empty path, which no scripted entry has, so
    // nothing is blocked.
    rig.hid->unopenable.insert(unopenable.toStdString());

    const bool ok = rig.transport->openDev();

    QCOMPARE(ok, !opened.isEmpty());
    QCOMPARE(rig.transport->isOpen(), ok);
    const auto enums = rig.log.entries(Kind::Enumerate);
    QCOMPARE(int(enums.size()), enumerations);
    // Every row enumerates at least once. The logged value packs the vendor into the high 16 bits
    // and the product into the low 16.
    QCOMPARE(enums[0].value, (kVendor1 << 16) | kProduct1);
    if (enumerations == 2)
        QCOMPARE(enums[1].value, (kVendor2 << 16) | kProduct2);
    const auto opens = rig.log.entries(Kind::Open);
    QCOMPARE(int(opens.size()), ok ? 1 : 0);
    if (ok)
        QCOMPARE(QString::fromStdString(opens[0].text), opened);
    // openDev always begins by closing, hence CB_EV_HID_DEV_NOT_CONN first; FIND and CONN_FINISH
    // follow only when the open succeeds.
    const std::vector<long long> expectedEvents = ok
        ? std::vector<long long> { CB_EV_HID_DEV_NOT_CONN, CB_EV_HID_DEV_FIND, CB_EV_HID_DEV_CONN_FINISH }
        : std::vector<long long> { CB_EV_HID_DEV_NOT_CONN };
    QCOMPARE(eventNumbers(rig.log.entries(Kind::Event)), expectedEvents);
}

void TestHIDApiManager::openSequence()
{
    Rig rig;
    rig.plugReceiver();
    QVERIFY(rig.transport->openDev());
    // In virtual time, the steps add up as follows: 200 (close) + 200 (pause after FIND) + 50 = SN
    // write at 450; + 600 + 50 = firmware write at 1100; + 50 + 50 = heartbeat write at 1200, and
    // openDev returns there.
    QCOMPARE(rig.clock.now(), 1200ms);

    // The value field is the event number for events and the byte count (64) for writes; bytes
    // stay empty for events and opens.
    struct Step {
        Kind kind;
        std::chrono::milliseconds time;
        long long value;
        Bytes bytes;
    };
    // closeDev's CB_EV_HID_DEV_NOT_CONN and 200 ms; open; CB_EV_HID_DEV_FIND
    // (handle set); 200 ms; then the three queries, each 50 ms after the
    // previous pause, SN followed by 600 ms and the firmware query by 50 ms;
    // CB_EV_HID_DEV_CONN_FINISH after the heartbeat.
    const std::vector<Step> expected {
        { Kind::Event, 0ms, CB_EV_HID_DEV_NOT_CONN, {} },
        { Kind::Open, 200ms, 0, {} },
        { Kind::Event, 200ms, CB_EV_HID_DEV_FIND, {} },
        { Kind::Write, 450ms, 64, frame({ 0x0A, 0x02, 0xAC }) },
        { Kind::Write, 1100ms, 64, frame({ 0x0A, 0x02, 0xA3 }) },
        { Kind::Write, 1200ms, 64, frame({ 0x0A, 0x03, 0x41, 0x00 }) },
        { Kind::Event, 1200ms, CB_EV_HID_DEV_CONN_FINISH, {} },
    };
    // Enumerate, Read and other entries are dropped so only the externally visible steps are
    // compared in order.
    std::vector<TransportLog::Entry> actual;
    for (auto &e : rig.log.entries())
        if (e.kind == Kind::Event || e.kind == Kind::Open || e.kind == Kind::Write)
            actual.push_back(e);
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QByteArray where = "step " + QByteArray::number(int(i));
        QVERIFY2(actual[i].kind == expected[i].kind, where);
        QVERIFY2(actual[i].time == expected[i].time,
            where + " at " + QByteArray::number(qint64(actual[i].time.count())));
        // Every step is logged on the test thread, so the whole open sequence runs synchronously
        // inside openDev.
        QVERIFY2(actual[i].thread == TransportLog::currentThread(), where);
        // The Open entry's value is not compared; only its kind, time and (empty) bytes are.
        if (expected[i].kind != Kind::Open)
            QVERIFY2(actual[i].value == expected[i].value, where);
        QVERIFY2(actual[i].bytes == expected[i].bytes, where);
    }
    // Index 2 is the FIND event, whose recorded open flag shows isOpen() was already true when it
    // was emitted.
    QVERIFY2(actual[2].open, "CB_EV_HID_DEV_FIND is emitted with the handle already set");
    // Closing stops the reader thread before the rig and its shared state are destroyed.
    rig.transport->closeDev();
}

void TestHIDApiManager::readerHandsEveryReadOverAndEndsOnFailure()
{
    Rig rig;
    rig.plugReceiver();
    QVERIFY(rig.transport->openDev());
    // Clearing drops the open sequence, so the only event left to wait for is the reader's own.
    rig.log.clear();

    const Bytes shortReport { 0x04, 0x01, 0x02, 0x03, 0x04 };
    Bytes longReport(64);
    for (std::size_t i = 0; i < longReport.size(); ++i)
        longReport[i] = std::uint8_t(0x80 + i);
    // Scripted reads: a 5-byte report, an empty read, a full 64-byte report, then a failure (-1)
    // that ends the reader.
    ScriptedHidBackend::pushRead(*rig.hid, { 5, shortReport });
    ScriptedHidBackend::pushRead(*rig.hid, { 0, {} });
    ScriptedHidBackend::pushRead(*rig.hid, { 64, longReport });
    ScriptedHidBackend::pushRead(*rig.hid, { -1, {} });

    // The reader runs on its own thread in real time, so this polls for up to 5 seconds for its
    // CB_EV_HID_DEV_NOT_CONN.
    QTRY_COMPARE_WITH_TIMEOUT(rig.log.entries(Kind::Event).size(), std::size_t(1), 5000);
    const auto event = rig.log.entries(Kind::Event)[0];
    QCOMPARE(event.value, CB_EV_HID_DEV_NOT_CONN);
    QVERIFY2(event.thread != TransportLog::currentThread(), "the reader reports its own end");

    std::vector<TransportLog::Entry> handed;
    for (auto &e : rig.log.entries())
        if (e.kind == Kind::Cmd || e.kind == Kind::Mic)
            handed.push_back(e);
    // Each read result except the empty one goes to both the Cmd and Mic sinks in that order, with
    // the read length as value, and this includes the -1 failure. The 0-length read is never
    // handed over.
    const std::vector<std::pair<Kind, int>> expected { { Kind::Cmd, 5 }, { Kind::Mic, 5 }, { Kind::Cmd, 64 },
        { Kind::Mic, 64 }, { Kind::Cmd, -1 }, { Kind::Mic, -1 } };
    QCOMPARE(handed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QVERIFY(handed[i].kind == expected[i].first);
        QCOMPARE(handed[i].value, expected[i].second);
        QVERIFY2(handed[i].thread == event.thread, "handed over on the reader thread");
        // Both sinks receive the same buffer address for every report, so a sink must use the
        // bytes before the next read overwrites them.
        QVERIFY2(handed[i].buffer == handed[0].buffer, "one buffer for every report");
    }
    QCOMPARE(handed[0].bytes, shortReport);
    QCOMPARE(handed[1].bytes, shortReport);
    QCOMPARE(handed[2].bytes, longReport);
    // Nothing is read after the failure.
    const auto reads = rig.log.entries(Kind::Read);
    // The last logged read is the failing one, showing that the reader stops reading after -1.
    QCOMPARE(reads.back().value, -1);

    // The hub closes on the removal: the second CB_EV_HID_DEV_NOT_CONN, on its thread.
    rig.transport->closeDev();
    const auto events = rig.log.entries(Kind::Event);
    QCOMPARE(events.size(), std::size_t(2));
    QCOMPARE(events[1].value, CB_EV_HID_DEV_NOT_CONN);
    QVERIFY(events[1].thread == TransportLog::currentThread());
    QVERIFY(!rig.transport->isOpen());
    // The backend flags a handle closed while a read was in progress; it must stay false, so close
    // waits for the reader.
    QVERIFY(!rig.hid->closedDuringRead);
}

void TestHIDApiManager::reopenStopsOldReaderQuietly()
{
    Rig rig;
    rig.plugReceiver();
    QVERIFY(rig.transport->openDev());
    // Let the first reader spin through a few empty reads.
    QTRY_VERIFY(rig.log.entries(Kind::Read).size() >= 3);
    QVERIFY(rig.transport->openDev());

    const auto entries = rig.log.entries();
    std::vector<long long> events;
    std::size_t closeAt = 0;
    std::size_t secondEnumerateAt = 0;
    std::size_t lastFirstRead = 0;
    int enumerations = 0;
    const std::uint64_t gui = TransportLog::currentThread();
    std::uint64_t firstReader = 0;
    // A single pass finds the first Close, the second Enumerate, and the last read before that
    // Close together with the old reader's thread.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto &e = entries[i];
        if (e.kind == Kind::Event) {
            events.push_back(e.value);
            // Every event comes from the test thread, so the old reader, once stopped, does not
            // emit its own CB_EV_HID_DEV_NOT_CONN.
            QVERIFY2(e.thread == gui, "a stopped reader reports nothing");
        } else if (e.kind == Kind::Close && closeAt == 0) {
            closeAt = i;
        } else if (e.kind == Kind::Enumerate && ++enumerations == 2) {
            secondEnumerateAt = i;
        } else if (e.kind == Kind::Read && closeAt == 0) {
            firstReader = e.thread;
            lastFirstRead = i;
        }
    }
    QVERIFY(closeAt > lastFirstRead);
    QVERIFY2(secondEnumerateAt > closeAt, "the old handle is closed before enumerating again");
    // After the old handle closes, no read may come from the old reader's thread; later reads
    // belong to the new reader.
    for (std::size_t i = closeAt + 1; i < entries.size(); ++i)
        if (entries[i].kind == Kind::Read)
            QVERIFY2(entries[i].thread != firstReader, "the old reader ended before its handle closed");
    QVERIFY(!rig.hid->closedDuringRead);
    // Two full open sequences: the reopen's own close produces the fourth event.
    QCOMPARE(events,
        (std::vector<long long> { CB_EV_HID_DEV_NOT_CONN, CB_EV_HID_DEV_FIND, CB_EV_HID_DEV_CONN_FINISH,
            CB_EV_HID_DEV_NOT_CONN, CB_EV_HID_DEV_FIND, CB_EV_HID_DEV_CONN_FINISH }));
    rig.transport->closeDev();
    // After closeDev, the backend reports no handles still open, so the first handle was released
    // too.
    QCOMPARE(rig.hid->openDevices, 0);
}

void TestHIDApiManager::destructionIsSilent()
{
    Rig rig;
    rig.plugReceiver();
    QVERIFY(rig.transport->openDev());
    QTRY_VERIFY(!rig.log.entries(Kind::Read).empty());
    rig.log.clear();
    const auto before = rig.clock.now();

    // Destroying the transport with a reader running must close the handle once, emit nothing and
    // advance no virtual time, unlike closeDev's 200 ms pause.
    rig.transport.reset();

    QCOMPARE(rig.clock.now(), before);
    QVERIFY(rig.log.entries(Kind::Event).empty());
    QCOMPARE(rig.log.entries(Kind::Close).size(), std::size_t(1));
    QCOMPARE(rig.hid->openDevices, 0);
    QVERIFY(!rig.hid->closedDuringRead);
}

// The one check in real time: the pause must really block the caller.
void TestHIDApiManager::closeWithNothingOpenTakes200ms()
{
    // An empty SleepFunction makes the transport fall back to its own blocking sleep, so the
    // elapsed wall time is measured.
    Rig rig(true);
    QSignalSpy spy(rig.transport.get(), &HIDApiManager::updateState);
    QElapsedTimer timer;
    timer.start();
    rig.transport->closeDev();
    QVERIFY(timer.elapsed() >= 200);
    // closeDev emits CB_EV_HID_DEV_NOT_CONN exactly once even when nothing was open.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), int(CB_EV_HID_DEV_NOT_CONN));
}

void TestHIDApiManager::sendsWhileClosedDoNothing_data()
{
    QTest::addColumn<Send>("send");
    QTest::newRow("sendSN") << Send([](HIDApiManager &t) { t.sendSN(); });
    QTest::newRow("sendFwVer") << Send([](HIDApiManager &t) { t.sendFwVer(); });
    QTest::newRow("sendHeartbeat") << Send([](HIDApiManager &t) { t.sendHeartbeat(); });
    QTest::newRow("sendMicVoiceMode") << Send([](HIDApiManager &t) { t.sendMicVoiceMode(2); });
    QTest::newRow("sendDpi") << Send([](HIDApiManager &t) { t.sendDpi(42); });
    QTest::newRow("sendMicRecordState") << Send([](HIDApiManager &t) { t.sendMicRecordState(1); });
}

// Without an open handle, each send writes nothing, logs nothing (not even a config push) and
// spends no virtual time.
void TestHIDApiManager::sendsWhileClosedDoNothing()
{
    QFETCH(Send, send);
    Rig rig;
    send(*rig.transport);
    QVERIFY(rig.log.entries().empty());
    QVERIFY(rig.clock.now() == 0ms);
}

// `pauseAfter` is the virtual milliseconds a send still waits after its write; `config` is the
// expected Config entry text, empty when the send pushes none.
void TestHIDApiManager::sends_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<Bytes>("frame");
    QTest::addColumn<int>("pauseAfter");
    QTest::addColumn<QString>("config");

    QTest::newRow("sendSN") << Send([](HIDApiManager &t) { t.sendSN(); }) << frame({ 0x0A, 0x02, 0xAC })
                            << 600 << "";
    QTest::newRow("sendFwVer") << Send([](HIDApiManager &t) { t.sendFwVer(); }) << frame({ 0x0A, 0x02, 0xA3 })
                               << 50 << "";
    QTest::newRow("sendHeartbeat") << Send([](HIDApiManager &t) { t.sendHeartbeat(); })
                                   << frame({ 0x0A, 0x03, 0x41, 0x00 }) << 0 << "";
    // Only the voice-mode send also pushes a setting, named as given in the string, before its
    // write.
    QTest::newRow("sendMicVoiceMode") << Send([](HIDApiManager &t) { t.sendMicVoiceMode(2); })
                                      << frame({ 0x0A, 0x03, 0xAA, 0x02 }) << 0 << "micVoiceModel=2";
    QTest::newRow("sendDpi") << Send([](HIDApiManager &t) { t.sendDpi(63); })
                             << frame({ 0x0A, 0x03, 0x22, 63 }) << 0 << "";
    QTest::newRow("sendMicRecordState") << Send([](HIDApiManager &t) { t.sendMicRecordState(0); })
                                        << frame({ 0x0A, 0x03, 0xA6, 0x00 }) << 0 << "";
}

void TestHIDApiManager::sends()
{
    QFETCH(Send, send);
    QFETCH(Bytes, frame);
    QFETCH(int, pauseAfter);
    QFETCH(QString, config);

    Rig rig;
    rig.plugReceiver();
    QVERIFY(rig.transport->openDev());
    rig.log.clear();
    const auto start = rig.clock.now();

    send(*rig.transport);

    std::vector<TransportLog::Entry> steps;
    for (auto &e : rig.log.entries())
        if (e.kind == Kind::Write || e.kind == Kind::Config)
            steps.push_back(e);
    // Exactly one write per send, plus one preceding Config entry when `config` is set.
    QCOMPARE(steps.size(), std::size_t(config.isEmpty() ? 1 : 2));
    if (!config.isEmpty()) {
        QVERIFY2(steps[0].kind == Kind::Config, "the mode is pushed before the write");
        QCOMPARE(QString::fromStdString(steps[0].text), config);
        QCOMPARE(steps[0].value, 1);
        // The config push happens immediately, before the 50 ms wait that precedes the write.
        QVERIFY(steps[0].time == start);
    }
    const auto &write = steps.back();
    QVERIFY(write.kind == Kind::Write);
    QCOMPARE(write.bytes, frame);
    // Each send waits 50 ms, writes, then waits its pauseAfter. For example, sendSN starting at T
    // writes at T+50 and returns at T+650.
    QCOMPARE((write.time - start).count(), 50);
    QCOMPARE((rig.clock.now() - write.time).count(), pauseAfter);
    rig.transport->closeDev();
}

void TestHIDApiManager::failedWritesAreLoggedOncePerRun()
{
    // The list is static because a QtMessageHandler is a plain function pointer, so the lambda
    // cannot capture it.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
              if (type == QtWarningMsg)
                  warnings << text;
          });

    Rig rig;
    rig.plugReceiver();
    // The three opening writes succeed; the heartbeats then get -1, -1, 64 and -1, giving two
    // failure runs separated by a success.
    for (int result : { 64, 64, 64, -1, -1, 64, -1 }) // three opening queries, then four heartbeats
        ScriptedHidBackend::pushWriteResult(*rig.hid, result);
    QVERIFY(rig.transport->openDev());
    for (int i = 0; i < 4; ++i)
        rig.transport->sendHeartbeat();
    rig.transport->closeDev();
    qInstallMessageHandler(previous);

    // Two failure runs give two warnings, not three: the second consecutive failure is silent, and
    // the success in between lets the last failure warn again.
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings[0].contains("hid write of command 0x41 failed"));
    // All seven attempts reach the backend, so a failed write does not stop later sends.
    QCOMPARE(rig.log.entries(Kind::Write).size(), std::size_t(7));
}

// The real library: no receiver is attached here, but enumerating and a failed
// open must behave.
void TestHIDApiManager::hidrawBackendOnThisMachine()
{
    HidrawBackend backend;
    for (const auto &ids : { std::pair { kVendor1, kProduct1 }, std::pair { kVendor2, kProduct2 } }) {
        // No receiver may be attached, so the loop can run zero times; any entry that is returned
        // must carry the requested IDs and a hidraw node path.
        for (const HidDeviceEntry &e : backend.enumerate(ids.first, ids.second)) {
            QCOMPARE(e.vendorId, ids.first);
            QCOMPARE(e.productId, ids.second);
            QVERIFY(QString::fromStdString(e.path).startsWith("/dev/hidraw"));
        }
    }
    // Opening a path that does not exist yields a null handle rather than throwing.
    QVERIFY(backend.open("/nonexistent/hidraw") == nullptr);
}

// The test runs without a GUI application; the moc include is needed because the Q_OBJECT test
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHIDApiManager)
#include "tst_hid_api_manager.moc"
