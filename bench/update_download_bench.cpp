// The update download against the local backend on loopback: throughput of a
// package streamed to disk with its digest and progress, and the process's
// peak memory, which must not grow with the package's size.
#include "backend/update_download.h"
#include "fake_backend.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using pellaro::test::FakeBackend;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

long peakRssKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// MD5 of the fake's pattern bytes, computed block by block.
std::string patternMd5(std::size_t size)
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::string block(64 * 1024, '\0');
    for (std::size_t offset = 0; offset < size; offset += block.size()) {
        // The last block may be short: for a size of 100 KiB, the second block starts at offset
        // 65536 and hashes n = 36864 bytes.
        const std::size_t n = std::min(block.size(), size - offset);
        for (std::size_t i = 0; i < n; ++i)
            block[i] = FakeBackend::patternByte(offset + i);
        EVP_DigestUpdate(ctx, block.data(), n);
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, md, &length);
    EVP_MD_CTX_free(ctx);
    static const char *digits = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two hex digits, high nibble first, so a 16-byte MD5 yields 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[md[i] >> 4];
        hex += digits[md[i] & 15];
    }
    return hex;
}

void BM_UpdateDownload(benchmark::State &state)
{
    // state.range(0) is the package size in MiB from Arg(5) or Arg(50); for example, 5 gives 5 *
    // 1048576 = 5242880 bytes.
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
    FakeBackend backend;
    FakeBackend::Download package;
    package.size = size;
    backend.serveDownload("/update.dmg", package);
    // The expected digest is computed once, before the timed loop, so hashing the pattern is never
    // counted as download time.
    const std::string md5 = patternMd5(size);
    // The process id keeps concurrent runs out of each other's download folder.
    const fs::path folder = fs::temp_directory_path() / ("pellaro-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    int progressEvents = 0;
    const pellaro::EventFn progress = [&](int32_t, int64_t, int64_t, std::string_view) { ++progressEvents; };
    pellaro::DownloadOptions options;
    // The baseline is read after the backend and digest are set up, so the growth counter reflects
    // only the download loop.
    const long rssBefore = peakRssKiB();
    for (auto _ : state) {
        const auto result
            = pellaro::netGetDownload(backend.baseUrl() + "/update.dmg", md5, folder, progress, options);
        if (!result.ok()) {
            state.SkipWithError(result.error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["peak_rss_MiB"] = static_cast<double>(peakRssKiB()) / 1024.0;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakRssKiB() - rssBefore) / 1024.0;
    // The max with 1 prevents division by zero when the first iteration fails and the loop ends
    // with zero iterations.
    state.counters["progress_events"]
        = static_cast<double>(progressEvents) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    fs::remove_all(folder);
}

} // namespace

// Real time measures wall-clock duration, which includes waiting on loopback I/O and not just this
// thread's CPU time.
BENCHMARK(BM_UpdateDownload)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
