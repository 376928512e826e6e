#pragma once

// The keys of BizSetConfig that the service library knows, spelled once for
// both sides: the library's configuration record reads its key table from
// here, and the application's settings push under these names.  A misspelt
// key is then a compile error, not a value silently ignored at run time.
// C++ only (biz.h itself stays C).

#include <string_view>

namespace pellaro::config_key {

// Settings of the user, stored by the application and pushed on every read
// and write.
inline constexpr char locale[] = "locale";
inline constexpr char voiceMode[] = "voiceMode";
inline constexpr char voicePunctuationSwitch[] = "voicePunctuationSwitch";
inline constexpr char voiceSearchIndex[] = "voiceSearchIndex";
inline constexpr char huaCiTransSwitch[] = "huaCiTransSwitch";
inline constexpr char voiceLangIndex[] = "voiceLangIndex";
inline constexpr char voiceTransToIndex[] = "voiceTransToIndex";
inline constexpr char huaCiTransCodeFromIndex[] = "huaCiTransCodeFromIndex";
inline constexpr char huaCiTransCodeToIndex[] = "huaCiTransCodeToIndex";
inline constexpr char ocrTransCodeFromIndex[] = "ocrTransCodeFromIndex";
inline constexpr char ocrTransCodeToIndex[] = "ocrTransCodeToIndex";

// Values the application pushes without storing them.
inline constexpr char appDataPath[] = "appDataPath";
inline constexpr char goldCoin[] = "goldCoin";
inline constexpr char silverCoin[] = "silverCoin";
inline constexpr char resolution[] = "resolution";
inline constexpr char languageList[] = "languageList";
inline constexpr char micVoiceModel[] = "micVoiceModel";
inline constexpr char mouseDpiLevel[] = "mouseDpiLevel";

// The peers and the values agreed with them (build-time defaults).
inline constexpr char backendBaseUrl[] = "backendBaseUrl";
inline constexpr char backendSign[] = "backendSign";
inline constexpr char replyKey[] = "replyKey";
inline constexpr char machineId[] = "machineId";
inline constexpr char probeHost[] = "probeHost";
inline constexpr char caBundle[] = "caBundle";
inline constexpr char netConnectTimeoutMs[] = "netConnectTimeoutMs";
inline constexpr char netTimeoutMs[] = "netTimeoutMs";
inline constexpr char downloadStallTimeoutMs[] = "downloadStallTimeoutMs";
inline constexpr char iatHost[] = "iatHost";
inline constexpr char iatNicheHost[] = "iatNicheHost";
inline constexpr char ocrHost[] = "ocrHost";
inline constexpr char otsHost[] = "otsHost";
inline constexpr char iatPort[] = "iatPort";
inline constexpr char iatFinalTimeoutMs[] = "iatFinalTimeoutMs";

// Every key above: the library knows exactly these (a test holds it to that).
inline constexpr std::string_view all[] = {
    locale,
    voiceMode,
    voicePunctuationSwitch,
    voiceSearchIndex,
    huaCiTransSwitch,
    voiceLangIndex,
    voiceTransToIndex,
    huaCiTransCodeFromIndex,
    huaCiTransCodeToIndex,
    ocrTransCodeFromIndex,
    ocrTransCodeToIndex,
    appDataPath,
    goldCoin,
    silverCoin,
    resolution,
    languageList,
    micVoiceModel,
    mouseDpiLevel,
    backendBaseUrl,
    backendSign,
    replyKey,
    machineId,
    probeHost,
    caBundle,
    netConnectTimeoutMs,
    netTimeoutMs,
    downloadStallTimeoutMs,
    iatHost,
    iatNicheHost,
    ocrHost,
    otsHost,
    iatPort,
    iatFinalTimeoutMs,
};

} // namespace pellaro::config_key
