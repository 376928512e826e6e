#pragma once

#include "core/delivery.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellaro {

// Counts a download's bytes and reports each new whole percentage (10047) of
// the announced length; nothing when no length was announced.
struct ProgressWriter {
    int64_t TotalSize = -1; // announced length; -1: none
    int64_t CurrentBytes = 0;
    EventFn cb;
    int64_t lastNumb = 0; // last percentage reported

    void Write(std::size_t length);
};

struct DownloadOptions {
    std::chrono::milliseconds connectTimeout { 10000 };
    // The download ends when no byte arrived for this long.
    std::chrono::milliseconds stallTimeout { 30000 };
    std::string caBundle; // PEM file of trusted CAs; empty: the system's store
    const std::atomic<bool> *cancel = nullptr;
};

struct DownloadResult {
    std::string error; // empty: success
    bool ok() const { return error.empty(); }
};

// The name the package gets in the application data folder.
inline constexpr std::string_view kUpdateFileName = "update.dmg";

// GETs `url` (http or https only) into a fresh temporary file in `folder`,
// reporting progress through `cb`, and renames it to "update.dmg" there only
// when the whole body arrived and its MD5 equals `md5Hex` (any letter case).
// On any failure the temporary file is removed and an earlier "update.dmg"
// stays as it was.  The file is created with the mode 0644.
DownloadResult netGetDownload(std::string_view url, std::string_view md5Hex, const std::string &folder,
    const EventFn &cb, const DownloadOptions &options);

} // namespace pellaro
