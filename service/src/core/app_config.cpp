/*
 * Holds the application's configuration behind one mutex. A table maps each key name to a kind and
 * a member pointer into AppConfigValues. set() finds the key, parses a language list before taking
 * the lock, and writes the field under the lock. Readers take copies under the same lock, either
 * all values at once or single fields. backend() turns the stored network values into settings,
 * replacing time-outs that are not positive with the build's defaults.
 */
#include "core/app_config.h"

#include "core/backend_defaults.h"
#include "core/plain_http.h"
#include "core/trace.h"

#include <pellaro/config_keys.h>

#include <nlohmann/json.hpp>

#include <string>

namespace pellaro {
namespace {

namespace name = config_key;

// Picks the member pointer set() writes through: Text uses `text`, Number uses `number`, and
// LanguageList uses neither and replaces LanguageList itself.
enum class Kind { Text, Number, LanguageList };

struct KeyEntry {
    std::string_view key;
    Kind kind;
    std::string AppConfigValues::*text;
    int64_t AppConfigValues::*number;
    bool secret = false; // its value never reaches a trace
};

// Looked up by a linear scan, so with a duplicate key only its first entry is ever used. The
// voiceMode entry writes VoiceSrcMode; set() also copies a Text value into VoiceMode when the key
// passed is exactly "voiceMode".
const KeyEntry kKeys[] = {
    { name::locale, Kind::Text, &AppConfigValues::Locale, nullptr },
    { name::voiceMode, Kind::Text, &AppConfigValues::VoiceSrcMode, nullptr }, // and VoiceMode
    { name::resolution, Kind::Text, &AppConfigValues::Resolution, nullptr },
    { name::appDataPath, Kind::Text, &AppConfigValues::AppDataPath, nullptr },
    { name::micVoiceModel, Kind::Text, &AppConfigValues::MicVoiceModel, nullptr },
    { name::mouseDpiLevel, Kind::Text, &AppConfigValues::MouseDpiLevel, nullptr },
    { name::huaCiTransSwitch, Kind::Text, &AppConfigValues::HuaCiTransSwitch, nullptr },
    { name::voiceSearchIndex, Kind::Text, &AppConfigValues::VoiceSearchIndex, nullptr },
    { name::voicePunctuationSwitch, Kind::Text, &AppConfigValues::VoicePunctuationSwitch, nullptr },
    { name::iatHost, Kind::Text, &AppConfigValues::IatHost, nullptr },
    { name::iatNicheHost, Kind::Text, &AppConfigValues::IatNicheHost, nullptr },
    { name::ocrHost, Kind::Text, &AppConfigValues::OcrHost, nullptr },
    { name::otsHost, Kind::Text, &AppConfigValues::OtsHost, nullptr },
    { name::iatPort, Kind::Number, nullptr, &AppConfigValues::IatPort },
    { name::iatFinalTimeoutMs, Kind::Number, nullptr, &AppConfigValues::IatFinalTimeoutMs },
    { name::languageList, Kind::LanguageList, nullptr, nullptr },
    { name::goldCoin, Kind::Number, nullptr, &AppConfigValues::GoldCoin },
    { name::silverCoin, Kind::Number, nullptr, &AppConfigValues::SilverCoin },
    { name::voiceLangIndex, Kind::Number, nullptr, &AppConfigValues::VoiceLangIndex },
    { name::voiceTransToIndex, Kind::Number, nullptr, &AppConfigValues::VoiceTransToIndex },
    { name::huaCiTransCodeFromIndex, Kind::Number, nullptr, &AppConfigValues::HuaCiTransCodeFromIndex },
    { name::huaCiTransCodeToIndex, Kind::Number, nullptr, &AppConfigValues::HuaCiTransCodeToIndex },
    { name::ocrTransCodeFromIndex, Kind::Number, nullptr, &AppConfigValues::OcrTransCodeFromIndex },
    { name::ocrTransCodeToIndex, Kind::Number, nullptr, &AppConfigValues::OcrTransCodeToIndex },
    { name::backendBaseUrl, Kind::Text, &AppConfigValues::BackendBaseUrl, nullptr, true },
    { name::backendSign, Kind::Text, &AppConfigValues::BackendSign, nullptr, true },
    { name::replyKey, Kind::Text, &AppConfigValues::ReplyKey, nullptr, true },
    { name::machineId, Kind::Text, &AppConfigValues::MachineId, nullptr, true },
    { name::probeHost, Kind::Text, &AppConfigValues::ProbeHost, nullptr, true },
    { name::caBundle, Kind::Text, &AppConfigValues::CaBundle, nullptr, true },
    { name::netConnectTimeoutMs, Kind::Number, nullptr, &AppConfigValues::NetConnectTimeoutMs },
    { name::netTimeoutMs, Kind::Number, nullptr, &AppConfigValues::NetTimeoutMs },
    { name::downloadStallTimeoutMs, Kind::Number, nullptr, &AppConfigValues::DownloadStallTimeoutMs },
};

// Compares names exactly and returns nullptr for a key the table lacks.
const KeyEntry *findKey(std::string_view key)
{
    for (const auto &entry : kKeys)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

} // namespace

// Lists the names in table order, secret keys included; only their values are hidden, and only in
// set()'s trace.
std::vector<std::string_view> AppConfig::knownKeys()
{
    std::vector<std::string_view> keys;
    for (const auto &entry : kKeys)
        keys.push_back(entry.key);
    return keys;
}

// The negative check must come first, or the unsigned cast would make -1 a huge index. With three
// languages, index 3 or -1 gives nullopt, and index 2 gives a copy of the last one.
std::optional<Language> AppConfigValues::language(int64_t index) const
{
    if (index < 0 || static_cast<uint64_t>(index) >= LanguageList.size())
        return std::nullopt;
    return LanguageList[static_cast<std::size_t>(index)];
}

// Only the backend, host and CA values get defaults here; the other text fields start empty and
// the numbers start at their declared values. The default base URL is checked like any later one.
AppConfig::AppConfig(bool debug)
{
    values_.Debug = debug;
    values_.BackendBaseUrl = defaults::kBackendBaseUrl;
    values_.BackendSign = defaults::kBackendSign;
    values_.ReplyKey = defaults::kReplyKey;
    values_.MachineId = defaults::kMachineId;
    values_.ProbeHost = defaults::kProbeHost;
    values_.CaBundle = defaults::kCaBundle;
    values_.IatHost = PELLARO_DEFAULT_IAT_HOST;
    values_.IatNicheHost = PELLARO_DEFAULT_IAT_NICHE_HOST;
    values_.OcrHost = PELLARO_DEFAULT_OCR_HOST;
    values_.OtsHost = PELLARO_DEFAULT_OTS_HOST;
    warnAboutPlainHttp(values_.BackendBaseUrl);
}

// The exchange on plainHttpWarned_ makes the warning appear at most once per AppConfig, even when
// several threads set the URL.
void AppConfig::warnAboutPlainHttp(std::string_view url)
{
    // Plain HTTP stays allowed for the loopback peers of development and tests;
    // anywhere else it exposes the user token, so say so once (without the URL).
    if (plainHttpToRemoteHost(url) && !plainHttpWarned_.exchange(true))
        trace::line("warning: the backend base URL uses plain http to a non-loopback host; "
                    "requests and replies travel unprotected");
}

// Any malformed input gives nullopt: invalid JSON, a non-array, a non-object item, or a known
// field holding a non-string. JSON null gives an empty list. Missing or null fields stay empty,
// and other fields are ignored. For example, [{"code":"en_us","name":1}] gives nullopt.
std::optional<std::vector<Language>> AppConfig::parseLanguageList(std::string_view json)
{
    // With exceptions off, invalid text comes back as a discarded value instead of throwing.
    const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return std::nullopt;
    if (doc.is_null())
        return std::vector<Language> {};
    if (!doc.is_array())
        return std::nullopt;
    std::vector<Language> list;
    list.reserve(doc.size());
    for (const auto &item : doc) {
        if (!item.is_object())
            return std::nullopt;
        Language lang;
        const std::pair<const char *, std::string *> fields[] = { { "attach", &lang.attach },
            { "code", &lang.code }, { "name", &lang.name }, { "transCode", &lang.transCode } };
        for (const auto &[name, target] : fields) {
            const auto it = item.find(name);
            if (it == item.end() || it->is_null())
                continue;
            if (!it->is_string())
                return std::nullopt;
            *target = it->get<std::string>();
        }
        list.push_back(std::move(lang));
    }
    return list;
}

// An unknown key changes nothing but is still traced in debug mode. The int `number` is only used
// for Number keys; text is only used for Text and language-list keys. Debug is read under the
// lock, but tracing happens after the lock is released.
void AppConfig::set(std::string_view key, std::string_view text, int number)
{
    const KeyEntry *entry = findKey(key);
    std::optional<std::vector<Language>> list;
    if (entry != nullptr && entry->kind == Kind::LanguageList)
        list = parseLanguageList(text); // outside the lock: it may be long

    bool debug = false;
    {
        std::lock_guard lock(mutex_);
        debug = values_.Debug;
        if (entry != nullptr) {
            switch (entry->kind) {
            case Kind::Text:
                values_.*(entry->text) = std::string(text);
                if (key == "voiceMode")
                    values_.VoiceMode = std::string(text);
                break;
            case Kind::Number:
                values_.*(entry->number) = static_cast<int64_t>(number);
                break;
            case Kind::LanguageList:
                // A list that failed to parse leaves the previous list in place.
                if (list)
                    values_.LanguageList = std::move(*list);
                break;
            }
        }
    }

    // Runs outside the lock; it reads only the given text and its own atomic flag.
    if (key == "backendBaseUrl")
        warnAboutPlainHttp(text);

    if (!debug)
        return;
    // The key is reported as unconfigured, and then traced like a known key without secrecy.
    if (entry == nullptr)
        trace::line("warring :" + std::string(key) + " 没有配置 ");
    // A secret value is shown only by its length; a 40-byte sign appears as "<40 bytes>".
    const std::string shown = entry != nullptr && entry->secret
        ? "<" + std::to_string(text.size()) + " bytes>"
        : std::string(text);
    trace::line("--Set Config--> " + std::string(key) + " " + shown + " " + std::to_string(number));
}

// Copies every value in one locked step, so the caller sees a consistent set even while set()
// runs. A dictation connection keeps its own copy for its whole life.
AppConfigValues AppConfig::snapshot() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool AppConfig::debug() const
{
    std::lock_guard lock(mutex_);
    return values_.Debug;
}

std::string AppConfig::voiceMode() const
{
    std::lock_guard lock(mutex_);
    return values_.VoiceMode;
}

std::string AppConfig::voiceSrcMode() const
{
    std::lock_guard lock(mutex_);
    return values_.VoiceSrcMode;
}

void AppConfig::setVoiceMode(std::string mode)
{
    std::lock_guard lock(mutex_);
    values_.VoiceMode = std::move(mode);
}

std::string AppConfig::micVoiceModel() const
{
    std::lock_guard lock(mutex_);
    return values_.MicVoiceModel;
}

// Zero or negative counts both count as none; one positive count is enough.
bool AppConfig::coinsAvailable() const
{
    std::lock_guard lock(mutex_);
    return values_.GoldCoin > 0 || values_.SilverCoin > 0;
}

std::string AppConfig::mouseDpiLevel() const
{
    std::lock_guard lock(mutex_);
    return values_.MouseDpiLevel;
}

void AppConfig::setMouseDpiLevel(std::string level)
{
    std::lock_guard lock(mutex_);
    values_.MouseDpiLevel = std::move(level);
}

// Through `positive`, a stored 0 or negative time-out becomes the default. With NetTimeoutMs = 0,
// for example, totalTimeout becomes kNetTimeoutMs.
BackendSettings AppConfig::backend() const
{
    // A time-out of 0 would mean "none" to the transfer library: fall back to
    // the build's value instead.
    auto positive
        = [](int64_t ms, long fallback) { return std::chrono::milliseconds(ms > 0 ? ms : fallback); };
    std::lock_guard lock(mutex_);
    BackendSettings s;
    s.baseUrl = values_.BackendBaseUrl;
    s.sign = values_.BackendSign;
    s.replyKey = values_.ReplyKey;
    s.machineId = values_.MachineId;
    s.probeHost = values_.ProbeHost;
    s.caBundle = values_.CaBundle;
    s.connectTimeout = positive(values_.NetConnectTimeoutMs, defaults::kNetConnectTimeoutMs);
    s.totalTimeout = positive(values_.NetTimeoutMs, defaults::kNetTimeoutMs);
    s.downloadStallTimeout = positive(values_.DownloadStallTimeoutMs, defaults::kDownloadStallTimeoutMs);
    s.debug = values_.Debug;
    return s;
}

} // namespace pellaro
