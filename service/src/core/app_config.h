#pragma once

#include "core/backend_settings.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellaro {

// One entry of the recognition and translation language list.
struct Language {
    std::string attach; // "attach": accent or dialect for dictation
    std::string code; // "code": dictation language code
    std::string name; // "name": display name
    std::string transCode; // "transCode": translation language code

    bool operator==(const Language &) const = default;
};

// The values of the configuration record, copied out as one consistent
// snapshot (an index together with the list it points into, for example).
struct AppConfigValues {
    std::string Locale;
    std::string VoiceSrcMode;
    std::string VoiceMode;
    int64_t VoiceLangIndex = 0;
    int64_t VoiceTransToIndex = 0;
    std::string VoicePunctuationSwitch;
    std::string VoiceSearchIndex;
    std::string HuaCiTransSwitch;
    int64_t HuaCiTransCodeFromIndex = 0;
    int64_t HuaCiTransCodeToIndex = 0;
    int64_t OcrTransCodeFromIndex = 0;
    int64_t OcrTransCodeToIndex = 0;
    std::string AikeySearchIndex;
    std::string AppDataPath;
    std::string MicVoiceModel;
    int64_t GoldCoin = 0;
    int64_t SilverCoin = 0;
    std::string Resolution;
    std::string MouseDpiLevel;
    std::vector<Language> LanguageList;
    bool Debug = false;

    // The backend peer and the values agreed with it.  They start from the
    // build's defaults and are never written to a trace.
    std::string BackendBaseUrl;
    std::string BackendSign;
    std::string ReplyKey;
    std::string MachineId;
    std::string ProbeHost;
    std::string CaBundle; // PEM file of trusted CAs; empty: the system's store
    int64_t NetConnectTimeoutMs = 0; // 0 or less: the build's default
    int64_t NetTimeoutMs = 0; // whole exchange; 0 or less: the build's default
    int64_t DownloadStallTimeoutMs = 0; // no byte for this long ends a download; 0 or less: 30 s

    // Dictation peers: build-time defaults, changed through "iatHost",
    // "iatNicheHost" and "iatPort" (tests point them at 127.0.0.1).
    std::string IatHost; // standard dictation endpoint
    std::string IatNicheHost; // minority-language dictation endpoint
    // OCR and translation peers ("ocrHost", "otsHost"): a host name, with
    // ":port" when the peer does not listen on 443.
    std::string OcrHost;
    std::string OtsHost;
    int64_t IatPort = 443;
    // How long a dictation waits for its final result once the stream is
    // closed ("iatFinalTimeoutMs"); 0 or less: 10 s.
    int64_t IatFinalTimeoutMs = 0;

    // The entry at `index`, or nothing when the index lies outside the list.
    std::optional<Language> language(int64_t index) const;
};

// The library's configuration record.  The application pushes every value
// with BizSetConfig; workers read it.  Every access takes the record's lock.
class AppConfig {
public:
    explicit AppConfig(bool debug);

    // BizSetConfig: text keys take `text`, number keys take `number`.
    void set(std::string_view key, std::string_view text, int number);

    AppConfigValues snapshot() const;
    bool debug() const;

    std::string voiceMode() const;
    std::string voiceSrcMode() const;
    void setVoiceMode(std::string mode);
    std::string micVoiceModel() const;
    bool coinsAvailable() const; // GoldCoin or SilverCoin above 0
    std::string mouseDpiLevel() const;
    void setMouseDpiLevel(std::string level);
    // What a backend exchange needs, with the time-outs resolved.
    BackendSettings backend() const;

    // The keys of its table (those of pellaro/config_keys.h, a test holds).
    static std::vector<std::string_view> knownKeys();

    // Decodes a language list; nothing when the text is not a JSON array of
    // language objects.  JSON null decodes to the empty list.
    static std::optional<std::vector<Language>> parseLanguageList(std::string_view json);

private:
    void warnAboutPlainHttp(std::string_view url);

    mutable std::mutex mutex_;
    AppConfigValues values_;
    std::atomic<bool> plainHttpWarned_ { false };
};

} // namespace pellaro
