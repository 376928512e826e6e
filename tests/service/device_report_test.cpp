// Mouse reports through the public entry points: command dispatch, serial
// number and firmware text, the long-press gates, the AI key's click timing
// and the frame decoder's volume reports.
#include "device/msbc_frame_decoder.h"
#include "device/pcm_helper.h"
#include "device_harness.h"

#include "core/trace.h"
#include "libsbc_codec.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace pellaro;
using namespace pellaro::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Passed as the first number of every CB_EV_SN event, so a serial event records the path its
// report came in on (kUsb or kBle).
constexpr int kUsb = CB_EV_HID_MODE;
constexpr int kBle = CB_EV_BLE_MODE;

// One report fed to the service. The default length of 64 is a full report; the rows also feed 20
// over Bluetooth LE, 31 and 32 over USB, and -1 as a USB read error.
struct Step {
    Path path;
    Report bytes;
    int length = 64;
};

// The defaults let every gate pass: credentials present, one gold coin, no silver coin, and an
// empty microphone voice model and voice mode. Rows override only the field whose gate they test,
// such as micVoiceModel "3" for recording mode.
struct Conditions {
    bool credentials = true;
    int goldCoin = 1;
    int silverCoin = 0;
    const char *micVoiceModel = "";
    const char *voiceMode = "";
};

// Installs the row's conditions on a freshly set-up service. Without credentials, an empty
// CloudCredentials is set; the paths that check access then trace "!validateAccess".
void apply(Service &service, const Conditions &s)
{
    service.identity().setCredentials(s.credentials ? fullCredentials() : CloudCredentials {});
    BizSetConfig("goldCoin", "", s.goldCoin);
    BizSetConfig("silverCoin", "", s.silverCoin);
    BizSetConfig("micVoiceModel", s.micVoiceModel, 0);
    BizSetConfig("voiceMode", s.voiceMode, 0);
}

// Builds the trace line expected for one Bluetooth LE report. The count is the received length,
// but the hex always covers `shown` bytes of the stored report. A 20-byte read therefore still
// shows 64 bytes, and a microphone report shows only 7.
std::string bleTrace(const Report &r, int length, std::size_t shown = 64)
{
    return "Ble Received " + std::to_string(length) + " bytes:  " + trace::hex(r.data(), shown);
}

// Builds a serial command: report id 0x0A, `last` in byte 1, command 0xFC in byte 2, and the
// serial from byte 3. `last` is the index of the serial's final byte. For example, last 5 with
// {01, AB, 0C} yields "01AB0C", last 63 yields 61 bytes, and last 2 yields the empty serial.
// Values 1, 64 and 255 are out of range.
Report serialReport(uint8_t last, std::initializer_list<uint8_t> serial)
{
    Report r = report({ 0x0A, last, 0xFC });
    std::copy(serial.begin(), serial.end(), r.begin() + 3);
    return r;
}

// Builds a firmware command 0xF3, whose text starts at byte 3 and ends before byte `end`. For
// example, end 10 over "V1.0.23Z" keeps bytes 3 to 9, which gives "V1.0.23". End 3 gives "", and
// end 64 gives bytes 3 to 63.
Report firmwareReport(uint8_t end, std::string_view text)
{
    Report r = report({ 0x0A, end, 0xF3 });
    std::copy(text.begin(), text.end(), r.begin() + 3);
    return r;
}

class DeviceReports : public LibraryFixture { };

// The key handling's own lines, without the audio path's (which run on its workers).
std::vector<std::string> keyTraces(const std::vector<std::string> &all)
{
    std::vector<std::string> out;
    for (const auto &t : all)
        if (t == "Long Down" || t == "Long Up" || t == "pcm End->CB_EV_KEY_AI_LONG_UP")
            out.push_back(t);
    return out;
}

} // namespace

TEST_F(DeviceReports, CommandTable)
{
    // Heartbeat key 0x55. The rows expect its last two values, 80 and 2, as the heartbeat event's
    // numbers, preceded by a device-mode event.
    const Report heartbeat = keyReport(0x55, 0x85, 80, 2);
    Report bleHeartbeat = heartbeat;
    bleHeartbeat[0] = 0x00; // the report id is not examined over Bluetooth LE
    Report notCommand = heartbeat;
    notCommand[0] = 0x0B;
    Report micWithCommandBytes = keyReport(0x55, 0x40, 1, 0xAD); // sync byte in byte 4
    micWithCommandBytes[0] = 0x00;
    const Report serial = serialReport(5, { 0x01, 0xAB, 0x0C });
    // 61 characters fill bytes 3 to 63, the whole text a firmware report with end 64 can carry.
    std::string longText(61, 'v');
    // 61 serial bytes of 0x7F give "7F" repeated 61 times as the expected hex text.
    const std::string fullSerialHex = [] {
        std::string s;
        for (int i = 0; i < 61; ++i)
            s += "7F";
        return s;
    }();
    Report fullSerial = report({ 0x0A, 63, 0xFC });
    std::fill(fullSerial.begin() + 3, fullSerial.end(), 0x7F);

    // `events` and `traces` must match exactly and in order. `requests` lists each serial the
    // service asked about, so a serial seen twice appears once. `firmware` and `serialAfter` are
    // the stored state after all steps have run.
    struct Row {
        const char *name;
        Conditions setup;
        std::vector<Step> steps;
        std::vector<Event> events;
        std::vector<std::string> traces; // exact, in order
        std::vector<std::string> requests = {};
        std::string firmware = "";
        std::string serialAfter = "";
    };
    const Row rows[] = {
        { "heartbeat over USB: device mode first, then the heartbeat", {}, { { Path::Usb, heartbeat } },
            { { CB_EV_DEV_MODE, 2, 0, "Dev Mode" }, { CB_EV_HEARTBEAT, 80, 2, "usb心跳" } }, {} },
        { "heartbeat over Bluetooth LE, report id ignored", {}, { { Path::Ble, bleHeartbeat } },
            { { CB_EV_DEV_MODE, 2, 0, "Dev Mode" }, { CB_EV_HEARTBEAT, 80, 2, "usb心跳" } },
            { bleTrace(bleHeartbeat, 64) } },
        { "Bluetooth LE takes short reports (zero padded)", {}, { { Path::Ble, bleHeartbeat, 20 } },
            { { CB_EV_DEV_MODE, 2, 0, "Dev Mode" }, { CB_EV_HEARTBEAT, 80, 2, "usb心跳" } },
            { bleTrace(bleHeartbeat, 20) } },
        { "wake-up", {}, { { Path::Usb, keyReport(0x54, 0, 7, 9) } },
            { { CB_EV_HID_WAKEUP, 7, 9, "usb唤醒" } }, {} },
        { "USB report id other than 0x0A is no command", {}, { { Path::Usb, notCommand } }, {}, {} },
        { "USB length 31 is rejected once per path", {}, { { Path::Usb, heartbeat, 31 } }, {},
            { "hid data data err: len->31", "hid data data err: len->31" } },
        { "USB read error (-1)", {}, { { Path::Usb, heartbeat, -1 } }, {},
            { "hid data data err: len->-1", "hid data data err: len->-1" } },
        { "USB length 32 is accepted", {}, { { Path::Usb, keyReport(0x54, 0, 1, 2), 32 } },
            { { CB_EV_HID_WAKEUP, 1, 2, "usb唤醒" } }, {} },
        { "unknown command", {}, { { Path::Usb, report({ 0x0A, 0, 0x42, 1, 2, 0x55 }) } }, {}, {} },
        { "unknown key codes (0x25, 0x26, 0x00)", {},
            { { Path::Usb, keyReport(0x25) }, { Path::Usb, keyReport(0x26) },
                { Path::Usb, keyReport(0x00) } },
            {}, {} },
        { "release without a started dictation", {}, { { Path::Usb, keyReport(0x22) } }, {}, { "Long Up" } },
        { "serial new, then known, over USB", {}, { { Path::Usb, serial }, { Path::Usb, serial } },
            { { CB_EV_SN, kUsb, 1, "01AB0C" }, { CB_EV_SN, kUsb, 0, "01AB0C" } }, {}, { "01AB0C" }, "",
            "01AB0C" },
        { "serial new over Bluetooth LE", {}, { { Path::Ble, serial } }, { { CB_EV_SN, kBle, 1, "01AB0C" } },
            { bleTrace(serial, 64) }, { "01AB0C" }, "", "01AB0C" },
        { "serial new, then known, over Bluetooth LE", {}, { { Path::Ble, serial }, { Path::Ble, serial } },
            { { CB_EV_SN, kBle, 1, "01AB0C" }, { CB_EV_SN, kBle, 0, "01AB0C" } },
            { bleTrace(serial, 64), bleTrace(serial, 64) }, { "01AB0C" }, "", "01AB0C" },
        { "serial of 61 bytes (last byte 63)", {}, { { Path::Usb, fullSerial } },
            { { CB_EV_SN, kUsb, 1, fullSerialHex } }, {}, { fullSerialHex }, "", fullSerialHex },
        { "empty serial is known, never stored or asked about, also after a real one", {},
            { { Path::Usb, serialReport(2, {}) }, { Path::Usb, serial }, { Path::Usb, serialReport(2, {}) } },
            { { CB_EV_SN, kUsb, 0, "" }, { CB_EV_SN, kUsb, 1, "01AB0C" }, { CB_EV_SN, kUsb, 0, "" } }, {},
            { "01AB0C" }, "", "01AB0C" },
        { "serial with last byte out of range (1, 64, 255)", {},
            { { Path::Usb, serialReport(1, { 1 }) }, { Path::Usb, serialReport(64, { 1 }) },
                { Path::Usb, serialReport(255, { 1 }) } },
            {}, {} },
        { "receiver state carries the current serial", {},
            { { Path::Usb, report({ 0x0A, 0, 0xFD, 1 }) }, { Path::Usb, serial },
                { Path::Usb, report({ 0x0A, 0, 0xFD, 0 }) } },
            { { CB_EV_DANGGOU_CONN_STATE, 1, 0, "" }, { CB_EV_SN, kUsb, 1, "01AB0C" },
                { CB_EV_DANGGOU_CONN_STATE, 0, 0, "01AB0C" } },
            {}, { "01AB0C" }, "", "01AB0C" },
        { "firmware: the text excludes byte b", {}, { { Path::Usb, firmwareReport(10, "V1.0.23Z") } },
            { { CB_EV_FIRMWARE_VER, 0, 0, "V1.0.23" } }, {}, {}, "V1.0.23" },
        { "firmware b = 3 is the empty text", {}, { { Path::Usb, firmwareReport(3, "abc") } },
            { { CB_EV_FIRMWARE_VER, 0, 0, "" } }, {}, {}, "" },
        { "firmware b = 64 takes bytes 3 to 63", {}, { { Path::Usb, firmwareReport(64, longText) } },
            { { CB_EV_FIRMWARE_VER, 0, 0, longText } }, {}, {}, longText },
        { "firmware text ends at its first NUL", {},
            { { Path::Ble, firmwareReport(12, std::string("V2\0xyz", 6)) } },
            { { CB_EV_FIRMWARE_VER, 0, 0, "V2" } },
            { bleTrace(firmwareReport(12, std::string("V2\0xyz", 6)), 64) }, {}, "V2" },
        { "firmware b out of range (2, 65)", {},
            { { Path::Usb, firmwareReport(2, "ab") }, { Path::Usb, firmwareReport(65, "ab") } }, {}, {} },
        { "Bluetooth LE microphone report without credentials goes to the dispatcher",
            { .credentials = false }, { { Path::Ble, micWithCommandBytes } },
            { { CB_EV_DEV_MODE, 1, 0, "Dev Mode" }, { CB_EV_HEARTBEAT, 1, 0xAD, "usb心跳" } },
            { bleTrace(micWithCommandBytes, 64, 7) } },
        { "USB microphone path without credentials", { .credentials = false },
            { { Path::Usb, keyReport(0x54, 0, 1, 2) } }, { { CB_EV_HID_WAKEUP, 1, 2, "usb唤醒" } },
            { "!validateAccess" } },
        { "USB microphone path in recording mode", { .micVoiceModel = "3" },
            { { Path::Usb, keyReport(0x54, 0, 1, 2) } }, { { CB_EV_HID_WAKEUP, 1, 2, "usb唤醒" } },
            { "MicVoiceModel 3" } },
    };

    // Each row starts from a fresh SetUp, so a serial stored by one row is not already known to
    // the next. The capture is emptied after apply, so only traces produced by the steps are
    // compared.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        apply(*service, row.setup);
        capture->take();
        for (const auto &step : row.steps)
            feed(step.path, step.bytes, step.length);
        EXPECT_EQ(recorder().take(), row.events);
        EXPECT_EQ(capture->take(), row.traces);
        EXPECT_EQ(requests(), row.requests);
        EXPECT_EQ(service->devBiz().firmwareVersion(), row.firmware);
        EXPECT_EQ(service->devBiz().deviceSerial(), row.serialAfter);
    }
}

// For a microphone report, the Bluetooth LE trace stops after 7 bytes: four zero bytes, the 0xAD
// sync byte in byte 4 and two payload bytes. No more of the audio payload appears.
TEST_F(DeviceReports, BleTraceShowsNoMicrophoneAudio)
{
    Report r = micReport(std::vector<uint8_t>(57, 0x5A));
    r[4] = 0xAD;
    feed(Path::Ble, r);
    std::vector<std::string> traces;
    // Only the "Ble" lines are kept, since decoding the frame adds other traces.
    for (const auto &t : capture->take())
        if (t.starts_with("Ble"))
            traces.push_back(t);
    EXPECT_EQ(traces, std::vector<std::string> { "Ble Received 64 bytes:  00000000ad5a5a" });
}

// Hold codes 0x21, 0x23 and 0x27 select typing, translation or the configured voice mode. The
// gates then run in order: credentials first, then coins, then recording mode. The voice mode is
// set even when a gate stops the hold, and a dictation connection opens only when all gates pass.
TEST_F(DeviceReports, LongPressGates)
{
    struct Row {
        const char *name;
        Conditions setup;
        uint8_t key;
        std::vector<Event> events;
        std::vector<std::string> traces;
        const char *voiceMode;
        bool captureStarted;
    };
    const Event down { CB_EV_KEY_AI_LONG_DOWN, 0, 0, "usb Ai 键 长按 Down" };
    const Event authError { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1005,"target":"hid_cmd"})" };
    const Event noCoins { CB_EV_COIN_NOT_ENOUGH, 0, 0, "" };
    const Row rows[] = {
        { "typing hold passes", {}, 0x21, { down }, { "Long Down" }, "typing", true },
        { "translation hold passes", {}, 0x23, { down }, { "Long Down" }, "trans", true },
        { "configured-mode hold", { .voiceMode = "search" }, 0x27, { down }, { "Long Down" }, "search",
            true },
        { "silver coins suffice", { .goldCoin = 0, .silverCoin = 2 }, 0x21, { down }, { "Long Down" },
            "typing", true },
        { "credentials missing: mode still changes", { .credentials = false }, 0x23, { authError },
            { "Long Down", "!validateAccess" }, "trans", false },
        { "credentials checked before coins", { .credentials = false, .goldCoin = 0 }, 0x21, { authError },
            { "Long Down", "!validateAccess" }, "typing", false },
        { "no coins", { .goldCoin = 0 }, 0x21, { noCoins }, { "Long Down" }, "typing", false },
        { "coins checked before recording mode", { .goldCoin = 0, .micVoiceModel = "3" }, 0x21, { noCoins },
            { "Long Down", "MicVoiceModel 3" }, "typing", false },
        { "recording mode: a trace, no event", { .micVoiceModel = "3", .voiceMode = "search" }, 0x27, {},
            { "Long Down", "MicVoiceModel 录音模式", "MicVoiceModel 3" }, "search", false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        apply(*service, row.setup);
        // Clearing the voice mode before the hold makes the expected voiceMode prove that the hold
        // itself set it.
        service->config().setVoiceMode(""); // VoiceSrcMode stays as set
        // Any dictation link opened during the row is a fake in Hold mode, and linkCount counts
        // the links opened.
        modes = { FakeLink::Mode::Hold };
        capture->take();
        feed(Path::Usb, keyReport(row.key));
        EXPECT_EQ(recorder().take(), row.events);
        EXPECT_EQ(capture->take(), row.traces);
        EXPECT_EQ(service->config().voiceMode(), row.voiceMode);
        EXPECT_EQ(linkCount(), row.captureStarted ? 1u : 0u) << "a dictation connection is opened";
    }
}

// All nine pairs of hold and release codes run on one service without a reset, so each pair
// depends on the previous release having ended its hold. A repeated release traces "Long Up" but
// reaches none of the release handling.
TEST_F(DeviceReports, AnyReleaseCodeEndsAnyHold)
{
    for (uint8_t hold : { 0x21, 0x23, 0x27 })
        for (uint8_t release : { 0x22, 0x24, 0x28 }) {
            // Events and traces left over from the previous pair are discarded first.
            recorder().take();
            capture->take();
            feed(Path::Usb, keyReport(hold));
            feed(Path::Usb, keyReport(release));
            EXPECT_EQ(recorder().eventsOf(CB_EV_KEY_AI_LONG_UP),
                (std::vector<Event> { { CB_EV_KEY_AI_LONG_UP, 0, 0, "usb Ai 键 长按 up" } }));
            EXPECT_EQ(keyTraces(capture->take()),
                (std::vector<std::string> { "Long Down", "Long Up", "pcm End->CB_EV_KEY_AI_LONG_UP" }));
            feed(Path::Usb, keyReport(release));
            EXPECT_EQ(keyTraces(capture->take()), std::vector<std::string> { "Long Up" })
                << "a second release does nothing";
        }
}

// Click timing in virtual time: clicks at the given milliseconds, then time
// runs on; each expected event carries the virtual time it was reported at.
TEST_F(DeviceReports, ClickTiming)
{
    // The expected events follow one rule: a click opens a 500 ms wait measured from that click.
    // Every further click up to and including 500 ms later reports a double click at once. With no
    // such click, a single click is reported when the wait ends. For example, 0, 300, 600 gives a
    // double at 300 and then a new wait from 600, ending in a single at 1100.
    constexpr int kSingle = CB_EV_KEY_AI_DOWN;
    constexpr int kDouble = CB_EV_KEY_AI_DOUBLE_CLICK;
    struct Row {
        const char *name;
        std::vector<int> clicks;
        std::vector<std::pair<int, int>> expected; // (event, ms)
    };
    const Row rows[] = {
        { "one click at time zero is a single click 500 ms later", { 0 }, { { kSingle, 500 } } },
        { "0, 300, 450: two double clicks, no single", { 0, 300, 450 },
            { { kDouble, 300 }, { kDouble, 450 } } },
        { "0, 600: two single clicks", { 0, 600 }, { { kSingle, 500 }, { kSingle, 1100 } } },
        { "exactly 500 ms apart is a double click", { 0, 500 }, { { kDouble, 500 } } },
        { "501 ms apart: two single clicks", { 0, 501 }, { { kSingle, 500 }, { kSingle, 1001 } } },
        { "a click after the window starts a new wait", { 0, 300, 600 },
            { { kDouble, 300 }, { kSingle, 1100 } } },
        { "a double click in the new wait", { 0, 300, 800, 900 }, { { kDouble, 300 }, { kDouble, 900 } } },
        { "late start of the clock changes nothing", { 7000, 7400 }, { { kDouble, 7400 } } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new manual clock is shared by the service and the recorder, so each event is stamped
        // with the virtual time at which its timer fired.
        auto clock = std::make_shared<ManualClock>();
        service->devBiz().setClock(clock);
        recorder().setClock(clock);
        recorder().take();
        for (int at : row.clicks) {
            // Moving the clock to a click's time first fires any wait that ended earlier. That is
            // why, with clicks at 0 and 501, the single from 0 is stamped 500, before the second
            // click.
            clock->advanceTo(Clock::time_point {} + std::chrono::milliseconds(at));
            feed(Path::Usb, keyReport(0x31));
        }
        // Sixty seconds lies past every row's last wait, so every pending single click fires
        // before the results are read.
        clock->advanceTo(Clock::time_point {} + 60s);
        std::vector<std::pair<int, int>> got;
        // Stamps become milliseconds since the clock's zero time, the same scale as the click
        // times.
        for (const auto &[event, at] : recorder().stamped())
            got.emplace_back(event.event,
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count()));
        EXPECT_EQ(got, row.expected);
        for (const auto &e : recorder().take())
            EXPECT_EQ(e.data, e.event == kSingle ? "usb Ai single 按下" : "usb Ai double 按下");
        // No timer may be left pending once every wait has fired.
        EXPECT_EQ(clock->pending(), 0u);
        TearDown();
        SetUp();
    }
}

// The real timer, tolerantly: a single click arrives about 500 ms after the
// click, and a quick pair reports only its double click.
TEST_F(DeviceReports, ClickTimingOnTheRealClock)
{
    // The bounds are loose for the real timer: at least 450 ms before the single click of the 500
    // ms wait, and at most 3 s overall.
    const auto start = std::chrono::steady_clock::now();
    feed(Path::Ble, keyReport(0x31));
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_KEY_AI_DOWN) == 1; }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);

    recorder().take();
    feed(Path::Ble, keyReport(0x31));
    feed(Path::Ble, keyReport(0x31));
    // 800 ms is past the 500 ms wait, so a single click wrongly pending after the double would
    // already have been reported.
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(recorder().take(),
        (std::vector<Event> { { CB_EV_KEY_AI_DOUBLE_CLICK, 0, 0, "usb Ai double 按下" } }));

    feed(Path::Ble, keyReport(0x31)); // pending at BizFree: never reported
    BizFree();
    EXPECT_THAT(recorder().take(), IsEmpty());
}

namespace {

// mSBC frames of a 440 Hz tone made by libsbc, 120 samples each.
std::vector<std::vector<uint8_t>> toneFrames(std::size_t count, double amplitude = 8000.0)
{
    LibSbc encoder(SbcConfig { .msbc = true });
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int16_t> pcm(120);
    std::size_t n = 0;
    for (std::size_t f = 0; f < count; ++f) {
        for (auto &s : pcm) {
            s = static_cast<int16_t>(
                amplitude * std::sin(2.0 * 3.141592653589793 * 440.0 * static_cast<double>(n) / 16000.0));
            ++n;
        }
        auto frame = encoder.encode(pcm);
        // Each frame is cut or padded to the 57 bytes that the reference decoder is checked to
        // consume.
        frame.resize(57);
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace

// Volume is reported on decoded frames 0, 5 and 10 of the 11 good frames. The bad frames fed after
// frames 1 and 6 fail to decode, each traces one failure, and neither advances the count of five.
TEST_F(DeviceReports, VolumeOnEveryFifthDecodedFrame)
{
    const auto frames = toneFrames(11);
    // A frame with the sync byte whose header asks for a bitpool beyond the limit.
    std::vector<uint8_t> bad(57, 0);
    bad[0] = 0xAD;
    bad[1] = 0x01;
    bad[2] = 0xFF;

    // An independent decoder turns the same frames into the volumes the service is expected to
    // report.
    MsbcFrameDecoder reference;
    std::vector<int> volumes;
    for (const auto &f : frames) {
        ASSERT_EQ(reference.decode(f), 57);
        volumes.push_back(PcmHelper::Volume(reference.pcm()));
    }

    for (std::size_t i = 0; i < frames.size(); ++i) {
        feed(Path::Usb, micReport(frames[i]));
        if (i == 1 || i == 6)
            feed(Path::Usb, micReport(bad));
    }
    BizFree(); // drains the frame queue
    EXPECT_EQ(recorder().take(),
        (std::vector<Event> { { CB_EV_PCM_VOLUME, volumes[0], 0, "" },
            { CB_EV_PCM_VOLUME, volumes[5], 0, "" }, { CB_EV_PCM_VOLUME, volumes[10], 0, "" } }));
    const auto traces = capture->take();
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                  [](const std::string &t) { return t.starts_with("解码失败 "); }),
        2);
    // Shutting the library down also closes the frame channel, and that closing is traced.
    EXPECT_NE(std::find(traces.begin(), traces.end(), "hid ch_hid_sbc_data closed."), traces.end());
    EXPECT_GT(volumes[0], 50) << "a tone is loud";
}

// A USB microphone frame is decoded only when the length is accepted, recording mode is off, the
// credentials are present, coins remain and byte 4 holds the 0xAD sync byte. Only three of these
// gates leave a trace when they stop the frame.
TEST_F(DeviceReports, MicrophoneGatesOnUsb)
{
    const auto frame = toneFrames(1).front();
    struct Row {
        const char *name;
        Conditions setup;
        int length;
        bool syncByte;
        bool decoded;
        std::vector<std::string> traces;
    };
    const Row rows[] = {
        { "all gates pass", {}, 64, true, true, {} },
        { "length 31", {}, 31, true, false, { "hid data data err: len->31", "hid data data err: len->31" } },
        { "recording mode", { .micVoiceModel = "3" }, 64, true, false, { "MicVoiceModel 3" } },
        { "credentials missing", { .credentials = false }, 64, true, false, { "!validateAccess" } },
        { "no coins: silently", { .goldCoin = 0 }, 64, true, false, {} },
        { "no sync byte", {}, 64, false, false, {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        apply(*service, row.setup);
        capture->take();
        Report r = micReport(frame);
        r[0] = 0x0B; // not a command report: the microphone path only
        if (!row.syncByte)
            r[4] = 0xAC;
        feed(Path::Usb, r, row.length);
        EXPECT_EQ(capture->take(), row.traces);
        // Shutdown drains the frame queue, so the volume count is final before it is checked.
        BizFree();
        EXPECT_EQ(recorder().count(CB_EV_PCM_VOLUME), row.decoded ? 1u : 0u);
    }
}

TEST(Volume, Levels)
{
    // Packs each sample as two little-endian bytes, low byte first.
    auto bytesOf = [](std::vector<int16_t> samples) {
        std::vector<uint8_t> b;
        for (auto s : samples) {
            b.push_back(static_cast<uint8_t>(s & 0xFF));
            b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
        return b;
    };
    std::vector<int16_t> square(120);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 ? 32767 : -32767;
    auto squareOdd = bytesOf(square);
    squareOdd.push_back(0x7F);
    struct {
        const char *name;
        std::vector<uint8_t> pcm;
        int volume;
    } const rows[] = {
        { "silence", std::vector<uint8_t>(240, 0), -96 },
        { "full-scale square wave", bytesOf(square), 90 },
        { "a trailing odd byte is ignored", squareOdd, 90 },
        { "no byte", {}, 0 },
        { "one byte", { 0x7F }, 0 },
        { "rms 1", bytesOf({ 1, -1, 1, -1 }), 0 },
        { "rms 10", bytesOf({ 10, -10 }), 20 },
    };
    for (const auto &row : rows)
        EXPECT_EQ(PcmHelper::Volume(row.pcm), row.volume) << row.name;
}
