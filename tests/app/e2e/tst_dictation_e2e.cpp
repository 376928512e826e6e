// One dictation end to end, as a user meets it, under Xvfb with openbox: the
// program's hub, service library and user interface (the real root document
// with its main window, main screen and dictation window), the mouse's
// receiver on a scripted HID library, the product's backend and the dictation
// service on 127.0.0.1, and another application with a focused text field.
// A serial number brings the cloud credentials and the coins; a hold, speech
// and a release end with the final text typed once into that text field.
#include "ca_file.h"
#include "device_harness.h"
#include "fake_backend.h"
#include "fake_iat_server.h"
#include "hub/biz_delegate.h"
#include "libsbc_codec.h"
#include "program_stage.h"
#include "reply_sealer.h"
#include "text_field_process.h"

#include <pellaro/biz.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtTest>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using pellaro::fakes::FakeIatServer;
using pellaro::test::CaFile;
using pellaro::test::FakeBackend;
using pellaro::test::kReplyKey;
using pellaro::test::LibSbc;
using pellaro::test::SbcConfig;
using pellaro::test::sealField;

namespace {

const QString kFinalText = QStringLiteral("the weather is nice today");
// PCM bytes of one mSBC frame, and of one chunk of the dictation stream.
constexpr std::size_t kPcmFrameBytes = 240;
constexpr std::size_t kChunkBytes = 1280;

using pellaro::test::keyReport;
using pellaro::test::micReport;
using pellaro::test::report;
using pellaro::test::Report;

// The sentence spoken by espeak-ng at build time, as mSBC frames.
std::vector<std::vector<std::uint8_t>> speechFrames()
{
    std::ifstream in(PELLARO_SPEECH_PCM, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LibSbc encoder(SbcConfig { .msbc = true });
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int16_t> block(120);
    for (std::size_t at = 0; at + 120 <= raw.size() / 2; at += 120) {
        std::memcpy(block.data(), raw.data() + at * 2, 240);
        auto frame = encoder.encode(block);
        frame.resize(57);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string deviceInfoReply()
{
    const std::string credentials
        = R"({"def_iat_appID":"app-std","def_iat_apiKey":"key-std","def_iat_Secret":"secret-std",)"
          R"("iat_appID":"app-n","iat_apiKey":"key-n","iat_Secret":"secret-n",)"
          R"("ots_appId":"o","ots_apiKey":"o","ots_Secret":"o","ocr_appId":"c","ocr_apiKey":"c","ocr_Secret":"c"})";
    const std::string registration
        = R"({"userToken":"tok-1","goldCoin":5,"silverCoin":0,"userType":0,"model":"PM-100-UA","title":""})";
    return R"({"errorcode":0,"aiEngine":")" + sealField(credentials, kReplyKey) + R"(","registerInfo":")"
        + sealField(registration, kReplyKey) + R"("})";
}

// An artefact step: the window as the user sees it, when the run keeps artefacts.
void saveArtefact(const QString &route, const QString &name)
{
    ProgramStage::saveArtefact(ProgramStage::routeWindow(route), name);
}

} // namespace

class TestDictationEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serialNumberThenDictationTypesTheText();

private:
    void feed(const Report &r) { stage_.feed({ r.begin(), r.end() }); }

    CaFile ca_ { "dictation-e2e" };
    std::unique_ptr<FakeBackend> backend_;
    std::unique_ptr<FakeIatServer> iat_;
    ProgramStage stage_;
    BizDelegate *hub_ = nullptr;
};

void TestDictationEndToEnd::initTestCase()
{
    backend_ = std::make_unique<FakeBackend>();
    // Every device information request gets the credentials and the coins.
    backend_->setDefault({ 200, deviceInfoReply() });
    iat_ = std::make_unique<FakeIatServer>(
        ca_.ca().serverCertPem(), ca_.ca().serverKeyPem(), "key-std", "secret-std");
    FakeIatServer::Script script;
    script.afterFrame[2] = { FakeIatServer::result(1, { "the", " weather" }) };
    script.onClosingFrame = { FakeIatServer::result(2, { " is nice today" }, 2) };
    // The service recognises only what the receiver sent: every frame's PCM,
    // and not silence.
    script.expectAudioBytes = speechFrames().size() * kPcmFrameBytes;
    iat_->setScript(script);

    // The program with the receiver on the scripted HID library and the peers
    // on this machine.
    ProgramStage::Options options;
    options.backendUrl = backend_->baseUrl();
    options.configure = [this] {
        BizSetConfig("iatHost", "127.0.0.1", 0);
        BizSetConfig("iatPort", "", iat_->port());
        BizSetConfig("caBundle", ca_.path().c_str(), 0);
        BizSetConfig("voiceMode", "typing", 0);
    };
    QString error;
    QVERIFY2(stage_.start(options, &error), qPrintable(error));
    hub_ = stage_.hub();
}

void TestDictationEndToEnd::cleanupTestCase()
{
    stage_.stop();
}

void TestDictationEndToEnd::serialNumberThenDictationTypesTheText()
{
    // The main screen opened the receiver that was there before the start.
    QTRY_COMPARE_WITH_TIMEOUT(hub_->hid_conn_state(), 1, 10000);
    stage_.feed(ProgramStage::serialReport());
    QTRY_COMPARE_WITH_TIMEOUT(hub_->sn(), QStringLiteral("01AB0C"), 5000);
    QCOMPARE(hub_->hid_conn_state(), 3);
    // The device information brings the credentials and the coins, which the
    // main screen hands to the library.
    QTRY_COMPARE_WITH_TIMEOUT(hub_->coin(), 5, 10000);
    QCOMPARE(hub_->user_type(), 0);
    QVERIFY(!hub_->usbmic_lock());
    QTest::qWait(300);
    saveArtefact(QStringLiteral("/"), QStringLiteral("e2e_main_window.png"));

    // Another application has the keyboard focus.
    TextField field;
    QVERIFY(field.start(QString()));

    const bool visibleBefore = hub_->iat_window_visible();
    feed(keyReport(0x21));
    QTRY_VERIFY_WITH_TIMEOUT(hub_->iat_window_visible() != visibleBefore, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(hub_->xunfei_iat_state(), 1, 10000);
    for (const auto &frame : speechFrames())
        feed(micReport(frame));
    QTRY_VERIFY_WITH_TIMEOUT(!hub_->iat_data().isEmpty(), 10000);
    QTest::qWait(200);
    saveArtefact(QStringLiteral("/iat"), QStringLiteral("e2e_dictation_window.png"));

    QElapsedTimer sinceRelease;
    sinceRelease.start();
    feed(keyReport(0x22));
    // The service answers only a stream that carried the speech; otherwise it
    // says why, and nothing is typed.
    const auto audioProblem = [this] {
        const auto sessions = iat_->sessions();
        return sessions.empty() ? std::string() : sessions.front().audioProblem;
    };
    // Polled in steps of about 10 ms, so the figure is that fine.
    QVERIFY(QTest::qWaitFor([&] { return !field.texts().isEmpty() || !audioProblem().empty(); }, 15000));
    const qint64 releaseToTyped = sinceRelease.elapsed();
    QVERIFY2(audioProblem().empty(), audioProblem().c_str());
    QCOMPARE(hub_->iat_data(), kFinalText);
    QTest::qWait(800);
    QCOMPARE(field.texts(), QStringList { kFinalText });
    qInfo("release to typed text: %lld ms", static_cast<long long>(releaseToTyped));

    // The service heard the speech: the PCM of every frame the receiver sent,
    // in full chunks (the last one shorter) and a closing frame, not silence.
    const auto sessions = iat_->sessions();
    QCOMPARE(sessions.size(), std::size_t { 1 });
    const auto &heard = sessions.front();
    const std::size_t sent = speechFrames().size() * kPcmFrameBytes;
    QCOMPARE(heard.audio.size(), sent);
    QCOMPARE(heard.audioFrames, (sent + kChunkBytes - 1) / kChunkBytes);
    QCOMPARE(heard.frames.size(), heard.audioFrames + 1);
    QVERIFY(FakeIatServer::level(heard.audio) >= FakeIatServer::kSilentBelowDb);
}

QTEST_MAIN(TestDictationEndToEnd)
#include "tst_dictation_e2e.moc"
