#include "cloud/xunfei_iat_helper.h"

#include "cloud/signing.h"
#include "core/trace.h"

#include <pellaro/biz.h>

#include <nlohmann/json.hpp>

namespace pellaro {
namespace {

constexpr const char *kFormat = "audio/L16;rate=16000";
// The error event of a dictation whose translation failed.
constexpr std::string_view kTranslationFailed = R"({"errorcode":-1000,"target":"ots"})";

nlohmann::json dataObject(int status, std::span<const uint8_t> audio)
{
    return { { "audio", signing::base64(audio) }, { "encoding", "raw" }, { "format", kFormat },
        { "status", status } };
}

// Keys come out sorted (nlohmann's object is ordered by key) and without spaces.
std::string frameText(const nlohmann::json &frame)
{
    std::string text = frame.dump();
    text += '\n';
    return text;
}

} // namespace

XunfeiHelper::XunfeiHelper(Context context)
    : ctx_(std::move(context))
    , config_(ctx_.config.snapshot())
{
}

XunfeiHelper::~XunfeiHelper() = default;

std::string XunfeiHelper::firstFrame(
    std::string_view appId, const Language &lang, int ptt, std::span<const uint8_t> audio)
{
    nlohmann::json frame;
    frame["common"] = { { "app_id", appId } };
    frame["business"] = {
        { "accent", lang.attach },
        { "domain", lang.attach == "mandarin" ? "iat" : "xfime-mianqie" },
        { "dwa", "wpgs" },
        { "language", lang.code },
        { "nunum", 1 },
        { "ptt", ptt },
        { "rlang", "zh-cn" },
        { "vad_eos", 20000 },
    };
    frame["data"] = dataObject(0, audio);
    return frameText(frame);
}

std::string XunfeiHelper::continueFrame(std::span<const uint8_t> audio)
{
    return frameText({ { "data", dataObject(1, audio) } });
}

std::string XunfeiHelper::closingFrame()
{
    return frameText({ { "data", dataObject(2, {}) } });
}

std::string XunfeiHelper::wsUrl() const
{
    std::lock_guard lock(urlMutex_);
    return wsUrl_;
}

void XunfeiHelper::Conn(const StatePoster &audioPath)
{
    const StatePoster post = [this, &audioPath](int32_t code) {
        if (!cancelled_.load(std::memory_order_acquire))
            audioPath(code);
    };
    const AppConfigValues &config = config_;
    const auto lang = config.language(config.VoiceLangIndex);
    if (!lang) {
        // No connection with a language that does not exist; the audio path
        // ends the capture at the release with an empty text.
        trace::line("------ conn err: recognition language index outside the language list");
        return;
    }
    currLang_ = *lang;

    const CloudCredentials credentials = ctx_.identity.credentials();
    const bool standard = currLang_.code == "zh_cn" || currLang_.code == "en_us";
    const std::string &host = standard ? config.IatHost : config.IatNicheHost;
    appId_ = standard ? credentials.def_iat_appID : credentials.iat_appID;
    const std::string &apiKey = standard ? credentials.def_iat_apiKey : credentials.iat_apiKey;
    const std::string &secret = standard ? credentials.def_iat_Secret : credentials.iat_Secret;

    ptt_ = config.VoicePunctuationSwitch == "on" ? 1 : 0;
    finalTimeout_
        = config.IatFinalTimeoutMs > 0 ? std::chrono::milliseconds(config.IatFinalTimeoutMs) : kFinalTimeout;

    const uint16_t port
        = config.IatPort > 0 && config.IatPort <= 65535 ? static_cast<uint16_t>(config.IatPort) : 443;
    const auto request = signing::signDictationUrl(host, port, kPath, apiKey, secret, ctx_.wallClock());
    {
        std::lock_guard lock(urlMutex_);
        wsUrl_ = request.url;
    }

    WssConnection::Settings settings;
    settings.host = host;
    settings.port = port;
    settings.target = request.target;
    settings.caBundle = config.CaBundle;
    settings.handshakeTimeout = ctx_.handshakeTimeout;
    settings.idleTimeout = ctx_.idleTimeout;

    state_.store(NotConnected, std::memory_order_release);
    Connect(post, settings);
}

void XunfeiHelper::Connect(const StatePoster &post, const WssConnection::Settings &settings)
{
    post(CB_EV_XUNFEI_IAT_CONN_ING);

    WssConnection::Handlers handlers;
    handlers.connected = [&] {
        start_ = ctx_.monoClock();
        int expected = NotConnected;
        if (!closed_.load(std::memory_order_acquire))
            state_.compare_exchange_strong(expected, Connected, std::memory_order_acq_rel);
        // Open before anyone hears of it, so that a capture starting right
        // after the news finds this connection open and closes it.
        isConn_.store(true, std::memory_order_release);
        post(CB_EV_XUNFEI_IAT_CONN_OK);
        if (!closed_.load(std::memory_order_acquire))
            ctx_.cb(CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "");
    };
    handlers.message = [&](std::string_view message) { return onMessage(message, post); };

    const WssConnection::Outcome outcome = wsconn_.run(settings, handlers);
    isConn_.store(false, std::memory_order_release);
    state_.store(NotConnected, std::memory_order_release);

    switch (outcome.end) {
    case WssConnection::End::ConnectFailed:
        trace::line("------ conn err: " + outcome.error);
        post(CB_EV_XUNFEI_IAT_CONN_ERR);
        return;
    case WssConnection::End::Refused:
        trace::line("------ conn StatusCode!=101");
        post(CB_EV_XUNFEI_IAT_CONN_ERR);
        return;
    case WssConnection::End::ReadError:
        post(CB_EV_XUNFEI_IAT_CONN_ERR);
        trace::line("read message error: " + outcome.error);
        finalText_.clear();
        duration_ = 0;
        break;
    case WssConnection::End::Finished:
        break;
    }

    // A connection that was closed, or replaced by the next capture, must not
    // end the dictation the user is running now.
    if (closed_.load(std::memory_order_acquire))
        return;
    deliver(std::move(finalText_), duration_);
}

bool XunfeiHelper::onMessage(std::string_view message, const StatePoster &post)
{
    std::string error;
    const auto response = ResponseData::parse(message, error);
    if (!response) {
        trace::line("json unmarshal error: " + error);
        return true;
    }
    if (response->Code != 0 || !response->Data_)
        return true;
    const Data &data = *response->Data_;
    if (data.Result_) {
        decoder_.Decode(data.Result_->GetText());
        if (!closed_.load(std::memory_order_acquire))
            ctx_.cb(CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, decoder_.String());
    }
    if (data.Status != 2)
        return true;
    // A final message without a result still ends the dictation, with the text
    // so far: waiting on would lose what the user said.

    post(CB_EV_XUNFEI_IAT_DATA_FINISH);
    finalText_ = decoder_.String();
    decoder_.Discard();
    duration_ = std::chrono::duration_cast<std::chrono::seconds>(ctx_.monoClock() - start_).count();
    return false;
}

void XunfeiHelper::queueUsage(int kind, int64_t duration)
{
    if (ctx_.usage == nullptr)
        return;
    ChanMsg msg;
    msg.ID = kind;
    msg.AUData.Duration = duration;
    // A usage counter stuck in a submission must not hold the dictation.
    if (!ctx_.usage->pushFor(std::move(msg), AiUseCount::kWorkerWait) && !ctx_.usage->closed())
        trace::line("usage: the queue stayed full; a use was dropped");
}

void XunfeiHelper::deliver(std::string finalText, int64_t duration)
{
    if (finalText == " ")
        finalText.clear();
    // The mode and the languages of the hold that made this connection: the
    // next hold may have set others by the time a released dictation ends.
    const AppConfigValues &config = config_;
    const std::string &mode = config.VoiceMode;
    if (mode == "typing") {
        queueUsage(1, duration);
        ctx_.cb(CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, finalText);
    } else if (mode == "search") {
        queueUsage(3, duration);
        ctx_.cb(CB_EV_VOICE_SEARCH, 0, 0, finalText);
    } else if (mode == "trans") {
        const auto from = config.language(config.VoiceLangIndex);
        const auto to = config.language(config.VoiceTransToIndex);
        // Nothing to translate, or nothing to translate with: the dictation
        // still ends for the user, with nothing to type.  The dictated text is
        // never handed on as if it were the translation.
        if (finalText.empty() || !from || !to || !ctx_.translate || !ctx_.spawn) {
            if (!finalText.empty())
                trace::line(!from || !to ? "otsTrans: language index outside the language list"
                                         : "otsTrans: no translation client");
            ctx_.cb(CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "");
            return;
        }
        const bool started
            = ctx_.spawn([translate = ctx_.translate, cb = ctx_.cb, text = std::move(finalText),
                             source = from->transCode, target = to->transCode, duration] {
                  const Translation result = translate(text, source, target, duration, cb);
                  if (!result.ok)
                      trace::line("otsTrans failed: " + result.text);
                  // A failure's text would be pasted as if the user had said it:
                  // nothing is typed, and the error event explains why.
                  cb(CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, result.ok ? result.text : std::string());
                  if (!result.ok && !result.explained)
                      cb(CB_EV_ERRROR, 0, 0, kTranslationFailed);
              });
        if (!started)
            trace::line("otsTrans: the library is stopping");
    }
}

std::optional<std::string> XunfeiHelper::SendPcmData(std::span<const uint8_t> chunk)
{
    int current = state_.load(std::memory_order_acquire);
    if (current == Connected) {
        // Compare-and-swap: a release that moves the state to Closing at this
        // moment must not be overwritten.
        if (state_.compare_exchange_strong(current, Streaming, std::memory_order_acq_rel)) {
            firstSent_.store(true, std::memory_order_release);
            return wsconn_.send(firstFrame(appId_, currLang_, ptt_, chunk));
        }
    }
    if (current == Streaming)
        return wsconn_.send(continueFrame(chunk));
    if (current == Closing) {
        if (closingSent_.exchange(true, std::memory_order_acq_rel))
            return std::nullopt; // the stream is already closed: nothing more to say
        // The chunk that ends the stream still carries audio captured before
        // the release; and a stream opened by its closing frame would lack the
        // business parameters.
        if (!firstSent_.exchange(true, std::memory_order_acq_rel)) {
            if (auto error = wsconn_.send(firstFrame(appId_, currLang_, ptt_, chunk)))
                return error;
        } else if (!chunk.empty()) {
            if (auto error = wsconn_.send(continueFrame(chunk)))
                return error;
        }
        auto error = wsconn_.send(closingFrame());
        // A peer that keeps answering pings but never sends the final result
        // would hold the connection open for good: past the limit it ends as
        // a broken connection does.
        if (!error)
            wsconn_.endWithin(finalTimeout_);
        return error;
    }
    return std::nullopt;
}

void XunfeiHelper::setClosing()
{
    for (int expected : { Connected, Streaming }) {
        if (state_.compare_exchange_strong(expected, Closing, std::memory_order_acq_rel))
            return;
    }
}

void XunfeiHelper::cancel()
{
    cancelled_.store(true, std::memory_order_release);
    Close();
}

void XunfeiHelper::Close()
{
    closed_.store(true, std::memory_order_release);
    state_.store(NotConnected, std::memory_order_release);
    // Read before closing: the connection's thread may end the run, and mark
    // it closed, before this thread gets past close().
    const bool wasOpen = isConn_.load(std::memory_order_acquire);
    wsconn_.close();
    if (wasOpen)
        trace::line("WebSocket Close ");
}

} // namespace pellaro
