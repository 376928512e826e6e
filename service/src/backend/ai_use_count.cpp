/*
 * Producers put usage messages on a bounded queue through post(), and a single worker started by
 * start() pops them into UsageLists. On a steady-clock schedule it submits the lists as one JSON
 * body and, until retryTick starts a request, retries the device information request. A submission
 * whose reply carries both coin balances clears the lists and reports the balances through cb; any
 * other outcome keeps them for the next tick. close() closes the queue, and the worker returns
 * once popFor yields nothing and the queue reports closed. The header asks that hooks and periods
 * be set before start().
 */
#include "backend/ai_use_count.h"

#include "backend/secret_mask.h"
#include "core/trace.h"
#include "core/worker_group.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellaro {
namespace {

using OrderedJson = nlohmann::ordered_json;

// A "params" trace shows at most this much of a submission body.
constexpr std::size_t kTracedBodyBytes = 4096;
// A "coin Unmarshal error:" trace shows at most this much of the parser's message.
constexpr std::size_t kTracedParseError = 200;

// Which list a kind of use goes to, for the overflow warning.
enum ListIndex : std::size_t {
    kVoiceWords,
    kVoiceTrans,
    kVoiceSearch,
    kOcrTrans,
    kSelectionTrans,
    kVisitApps
};
// Indexed by ListIndex in append, so these names must keep the enum's order; warned_ likewise
// holds one flag per entry.
constexpr const char *kListNames[] = { "voice typing", "voice translation", "voice search", "OCR translation",
    "word selection", "visited applications" };

// ordered_json keeps insertion order, so each item goes out as duration first, then key.
OrderedJson voiceItems(const std::vector<VoiceDataItem> &list)
{
    OrderedJson out = OrderedJson::array();
    for (const auto &item : list)
        out.push_back(OrderedJson { { "duration", item.Duration }, { "key", item.Key } });
    return out;
}

// A coin balance: the number cut toward zero, held within 64 bits (a balance
// beyond them saturates rather than wraps).
std::optional<int64_t> coins(const nlohmann::json &value)
{
    // Worked values: 12.9 gives 12, -3.7 gives -3, 1e19 gives kMax, an unsigned 2^64-1 gives kMax,
    // and a text or a bool gives nothing, which makes the submission count as refused.
    constexpr auto kMax = std::numeric_limits<int64_t>::max();
    constexpr auto kMin = std::numeric_limits<int64_t>::min();
    if (value.is_number_unsigned())
        return static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), static_cast<uint64_t>(kMax)));
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (!value.is_number_float())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    if (std::isnan(number))
        return 0;
    // 2^63 is the first double beyond int64_t; -2^63 is the last one within it.
    if (number >= 9223372036854775808.0)
        return kMax;
    if (number <= -9223372036854775808.0)
        return kMin;
    return static_cast<int64_t>(number);
}

} // namespace

// Once a list holds kMaxItems the item is dropped. Only the first drop per list traces, because
// warned_ stays set until clear() replaces the object: the 10001st voice typing use warns, later
// ones are silent.
template <typename Item> void UsageLists::append(std::vector<Item> &list, std::size_t which, Item item)
{
    if (list.size() >= kMaxItems) {
        if (!warned_[which])
            trace::line(
                std::string("usage: the ") + kListNames[which] + " list is full; further uses are dropped");
        warned_[which] = true;
        return;
    }
    list.push_back(std::move(item));
}

void UsageLists::record(const ChanMsg &msg)
{
    // Built once for kinds 1 to 3; kind 6 records the visited application instead.
    const VoiceDataItem voice { msg.AUData.Duration, msg.AUData.Key };
    // Unknown IDs such as 0, 7 or negatives fall to default and record nothing.
    switch (msg.ID) {
    case 1:
        return append(voiceWords_, kVoiceWords, voice);
    case 2:
        return append(voiceTrans_, kVoiceTrans, voice);
    case 3:
        return append(voiceSearch_, kVoiceSearch, voice);
    case 4: // translations of OCR and selected text count as uses only
        return append(ocrTrans_, kOcrTrans, VoiceDataItem {});
    case 5:
        return append(selectionTrans_, kSelectionTrans, VoiceDataItem {});
    case 6:
        return append(visitApps_, kVisitApps, msg.AUData.Vai);
    default:
        return;
    }
}

bool UsageLists::empty() const
{
    return voiceWords_.empty() && voiceTrans_.empty() && voiceSearch_.empty() && ocrTrans_.empty()
        && selectionTrans_.empty() && visitApps_.empty();
}

void UsageLists::clear()
{
    *this = UsageLists {};
}

// The counts are the list sizes, so a use dropped at kMaxItems is neither counted nor listed.
// submissionTick calls this twice: once with the masked token for the trace, once with the real
// token.
std::string postParams(std::string_view deviceId, std::string_view userToken, const UsageLists &lists)
{
    OrderedJson doc;
    doc["deviceID"] = std::string(deviceId);
    doc["userToken"] = std::string(userToken);
    doc["aiSource"] = 0;
    doc["aiVoiceWords"] = lists.voiceWords().size();
    doc["aiVoiceTrans"] = lists.voiceTrans().size();
    doc["aiVoiceSearch"] = lists.voiceSearch().size();
    doc["aiOcrTrans"] = lists.ocrTrans().size();
    doc["aiSelectionTrans"] = lists.selectionTrans().size();
    doc["voiceWordsList"] = voiceItems(lists.voiceWords());
    doc["voiceTransList"] = voiceItems(lists.voiceTrans());
    doc["voiceSearchList"] = voiceItems(lists.voiceSearch());
    doc["ocrTransList"] = voiceItems(lists.ocrTrans());
    doc["selectionTransList"] = voiceItems(lists.selectionTrans());
    OrderedJson apps = OrderedJson::array();
    for (const auto &app : lists.visitApps())
        apps.push_back(OrderedJson {
            { "appID", app.AppID }, { "appSource", app.AppSource }, { "duration", app.Duration } });
    doc["visitAppList"] = std::move(apps);
    // A key that is not UTF-8 becomes U+FFFD rather than failing the submission.
    return doc.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

AiUseCount::AiUseCount(WorkerGroup &workers)
    : workers_(workers)
{
}

void AiUseCount::start()
{
    // The worker captures this, so the AiUseCount must outlive it.
    workers_.spawn([this] { usageWorker(); });
}

void AiUseCount::close()
{
    // After this the worker ends and later posts fail without a warning.
    ch_ai_use_msg.close();
}

bool AiUseCount::post(ChanMsg msg, std::chrono::milliseconds bound)
{
    // While the queue is closed a failed push is expected, so the drop warning is only traced for
    // a queue that is still open.
    if (ch_ai_use_msg.pushFor(std::move(msg), bound))
        return true;
    if (!ch_ai_use_msg.closed())
        trace::line("usage: the queue stayed full; a use was dropped");
    return false;
}

void AiUseCount::usageWorker()
{
    using Clock = std::chrono::steady_clock;
    UsageLists lists;
    // Both schedules start one period after the worker does: with the default periods the first
    // retry comes at 20 s and the first submission at 120 s.
    const auto start = Clock::now();
    bool retrying = true;
    auto nextRetry = start + periods_.retry;
    auto nextSubmit = start + periods_.submit;
    // Ticks missed while the worker was busy are not made up for.
    auto advance = [](Clock::time_point &next, std::chrono::milliseconds period) {
        // With a 20 s period, next at 20 s and the worker busy until 65 s, next steps through 40
        // and 60 to 80, the first time past now.
        const auto now = Clock::now();
        do
            next += period;
        while (next <= now);
    };

    for (;;) {
        const auto now = Clock::now();
        // Checked before the retry, and the loop restarts after each tick so now is read again; a
        // due submission therefore runs first.
        if (now >= nextSubmit) {
            submissionTick(lists);
            advance(nextSubmit, periods_.submit);
            continue;
        }
        if (retrying && now >= nextRetry) {
            // retryTick returning false keeps retrying on; once it returns true no retry runs
            // again for the worker's life.
            retrying = !retryTick();
            advance(nextRetry, periods_.retry);
            continue;
        }
        // popFor waits no longer than the earliest deadline, so a message is recorded as soon as
        // it arrives and a time-out falls through to the tick that is due.
        const auto wake = retrying ? std::min(nextRetry, nextSubmit) : nextSubmit;
        if (auto msg = ch_ai_use_msg.popFor(wake - now)) {
            lists.record(*msg);
            continue;
        }
        if (ch_ai_use_msg.closed()) {
            // What was not submitted yet is dropped: there is no last submission.
            trace::line("aiuse ch_ai_use_type closed.");
            return;
        }
    }
}

void AiUseCount::submissionTick(UsageLists &lists)
{
    // When this returns early, in debug mode or without a complete identity, the lists are kept
    // and keep growing up to kMaxItems.
    if (hooks_.debug && hooks_.debug())
        return;
    const BackendIdentity identity = hooks_.identity ? hooks_.identity() : BackendIdentity {};
    if (identity.userToken.empty() || identity.deviceId.empty())
        return;
    if (lists.empty()) {
        trace::line(" not use!");
        return;
    }
    trace::line("有使用：");
    // Example: a 10000-byte body is traced as its first 4096 bytes followed by "... <10000
    // bytes>".
    std::string shown = postParams(identity.deviceId, maskSecret(identity.userToken), lists);
    if (shown.size() > kTracedBodyBytes)
        shown = shown.substr(0, kTracedBodyBytes) + "... <" + std::to_string(shown.size()) + " bytes>";
    trace::line("params " + shown);
    // Cleared only when the reply carried both balances; otherwise the next tick resends these
    // uses together with newer ones.
    if (SubmitUserConsumedAI(postParams(identity.deviceId, identity.userToken, lists)))
        lists.clear();
}

bool AiUseCount::retryTick()
{
    // Each early false leaves retrying on, so every condition is checked again one period later.
    if (hooks_.authAnswered && hooks_.authAnswered())
        return false;
    if (hooks_.credentialsPresent && hooks_.credentialsPresent())
        return false;
    const std::string serial = hooks_.deviceSerial ? hooks_.deviceSerial() : std::string();
    if (serial.empty())
        return false;
    if (!hooks_.networkUp || !hooks_.networkUp())
        return false;
    if (hooks_.startDeviceInfo) {
        // Through the slot as it is when the request reports, so that a
        // callback registered meanwhile is the one that hears it.
        hooks_.startDeviceInfo(
            serial, [this](int32_t event, int64_t msg1, int64_t msg2, std::string_view data) {
                cb(event, msg1, msg2, data);
            });
    }
    return true;
}

bool AiUseCount::SubmitUserConsumedAI(const std::string &body)
{
    // Without a post hook the submission is handled as a failed exchange.
    const NetReply reply = hooks_.post ? hooks_.post(body) : NetReply { {}, "no backend" };
    if (!reply.ok()) {
        trace::line("SubmitUserConsumedAI net error!");
        return false;
    }
    nlohmann::json doc;
    try {
        // The parser's message is traced cut to kTracedParseError bytes.
        doc = nlohmann::json::parse(reply.body);
    } catch (const nlohmann::json::exception &e) {
        trace::line("coin Unmarshal error:" + std::string(e.what()).substr(0, kTracedParseError));
        return false;
    }
    if (!doc.is_object()) {
        trace::line("coin Unmarshal error: not an object");
        return false;
    }
    const auto gold = doc.find("goldCoin");
    const auto silver = doc.find("silverCoin");
    // A missing balance, or one that is not a number, returns false without a trace and keeps the
    // lists.
    if (gold == doc.end() || silver == doc.end())
        return false;
    const auto goldCoins = coins(*gold);
    const auto silverCoins = coins(*silver);
    if (!goldCoins || !silverCoins)
        return false;
    // Gold travels in msg1, silver in msg2, and the reply text as data.
    cb(CB_EV_SUBMIT_USER_CONSUMED_AI_POST, *goldCoins, *silverCoins, reply.body);
    return true;
}

} // namespace pellaro
