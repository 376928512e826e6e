// The heap's bound for large blocks, measured: the program's resident memory
// over a long loop of its largest temporaries, with the allocator's bound for
// blocks mapped on their own left to itself after the start's trim, and held
// at its default (128 KiB) from the trim on.
//
// Each run is a process of its own that puts the program together as its
// entry does (the end-to-end tests' stage: the real hub, library and root
// document, the backend on 127.0.0.1), waits for the trim, then repeats
// rounds of: the OCR shortcut pressed through the X server (the overlay takes
// a picture of the whole screen) and the overlay closed with Escape; every
// few rounds an update package downloaded from the local backend and
// verified.  Its resident memory is read after the trim and after each round.
// The two kinds of run alternate, every other pair in the opposite order.
//
// Usage (under tests/run_x11.sh):
//   heap_bench [--runs N] [--rounds N] [--download-every N] [--package-mib N]
#include "fake_backend.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "median.h"
#include "program_stage.h"
#include "ui/desktop_image_provider.h"
#include "x11_input.h"

#include <pellaro/biz.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>

using pellaro::test::FakeBackend;

namespace {

// As the program: the trim comes 3 s after the start, and the bound held from
// then on is the allocator's default.
constexpr int kTrimDelayMs = 3000;
constexpr int kLargeBlockBytes = 128 * 1024;

constexpr int kDefaultRuns = 3;
constexpr int kDefaultRounds = 200;
constexpr int kDefaultDownloadEvery = 10;
constexpr int kDefaultPackageMiB = 32;
constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kStepTimeoutMs = 30000;
// What the program does after a round before its memory is read.
constexpr int kQuietMs = 200;
constexpr double kKiBPerMiB = 1024.0;
constexpr int kChildTimeoutMs = 3600 * 1000;

struct Options {
    int runs = kDefaultRuns;
    int rounds = kDefaultRounds;
    int downloadEvery = kDefaultDownloadEvery;
    int packageMiB = kDefaultPackageMiB;
    // In a child: whether the bound is held from the trim on.
    std::optional<bool> bound;
};

std::optional<Options> parse(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        bool ok = false;
        const int value = arguments.at(i + 1).toInt(&ok);
        if (name == QLatin1String("--bound")
            && (arguments.at(i + 1) == "on" || arguments.at(i + 1) == "off")) {
            options.bound = arguments.at(i + 1) == QLatin1String("on");
            continue;
        }
        if (!ok || value < 1)
            return std::nullopt;
        if (name == QLatin1String("--runs"))
            options.runs = value;
        else if (name == QLatin1String("--rounds"))
            options.rounds = value;
        else if (name == QLatin1String("--download-every"))
            options.downloadEvery = value;
        else if (name == QLatin1String("--package-mib"))
            options.packageMiB = value;
        else
            return std::nullopt;
    }
    if (arguments.size() % 2 == 0)
        return std::nullopt;
    return options;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(int(qstrlen("VmRSS:"))).trimmed().split(' ').first().toDouble() / kKiBPerMiB;
    return 0;
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kStepTimeoutMs);
}

// One run: prints "trim <MiB>", then "round <n> <MiB>" after each round.
int child(const Options &options)
{
    FakeBackend backend;
    const std::size_t size = std::size_t(options.packageMiB) * kMiB;
    FakeBackend::Download package;
    package.size = size;
    backend.serveDownload("/pkg/update.dmg", package);
    QCryptographicHash md5(QCryptographicHash::Md5);
    QByteArray block(int(kMiB), '\0');
    for (std::size_t offset = 0; offset < size; offset += kMiB) {
        for (int i = 0; i < block.size(); ++i)
            block[i] = FakeBackend::patternByte(offset + std::size_t(i));
        md5.addData(block);
    }
    const QString packageMd5 = QString::fromLatin1(md5.result().toHex());
    const QString url = QString::fromStdString(backend.baseUrl() + "/pkg/update.dmg");

    ProgramStage stage;
    QString error;
    if (!stage.start({ .backendUrl = backend.baseUrl(), .locale = {}, .configure = {} }, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    BizDelegate *hub = stage.hub();

    QTest::qWait(kTrimDelayMs);
    malloc_trim(0);
    if (*options.bound)
        mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    QTest::qWait(kQuietMs);
    std::printf("trim %.1f\n", residentMiB());
    std::fflush(stdout);

    if (!hub->switchOcrTrans(true)) {
        std::fprintf(stderr, "the OCR shortcut did not register\n");
        return 1;
    }
    for (int round = 1; round <= options.rounds; ++round) {
        if (!x11_input::key(QStringLiteral("ctrl+shift+x"))
            || !waitFor([] { return DesktopImageProvider::holdsPicture(); })) {
            std::fprintf(stderr, "round %d: no picture of the screen\n", round);
            return 1;
        }
        QTest::qWait(kQuietMs);
        if (!x11_input::key(QStringLiteral("Escape"))
            || !waitFor([] { return !DesktopImageProvider::holdsPicture(); })) {
            std::fprintf(stderr, "round %d: the overlay kept its picture\n", round);
            return 1;
        }
        if (round % options.downloadEvery == 0) {
            NetworkCB callback;
            bool done = false;
            bool ok = false;
            QObject::connect(&callback, &NetworkCB::success, [&] { done = ok = true; });
            QObject::connect(&callback, &NetworkCB::error, [&](const QString &why) {
                done = true;
                std::fprintf(stderr, "round %d: download failed: %s\n", round, qPrintable(why));
            });
            hub->requestNet(CB_EV_DOWNLOAD_UPDATE_GET, url, packageMd5, &callback);
            if (!waitFor([&] { return done; }) || !ok)
                return 1;
        }
        QTest::qWait(kQuietMs);
        std::printf("round %d %.1f\n", round, residentMiB());
        std::fflush(stdout);
    }
    hub->switchOcrTrans(false);
    stage.stop();
    return 0;
}

// The figures of one run: after the trim, after given rounds, the highest.
struct Figures {
    double trim = 0;
    std::map<int, double> after;
    double peak = 0;
};

std::optional<Figures> runChild(const QString &self, const Options &options, bool bound)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(self,
        { QStringLiteral("--bound"), bound ? QStringLiteral("on") : QStringLiteral("off"),
            QStringLiteral("--rounds"), QString::number(options.rounds), QStringLiteral("--download-every"),
            QString::number(options.downloadEvery), QStringLiteral("--package-mib"),
            QString::number(options.packageMiB) });
    if (!process.waitForFinished(kChildTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    Figures figures;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == "trim") {
            figures.trim = fields[1].toDouble();
        } else if (fields.size() == 3 && fields[0] == "round") {
            const double mib = fields[2].toDouble();
            figures.after[fields[1].toInt()] = mib;
            figures.peak = std::max(figures.peak, mib);
        }
    }
    if (int(figures.after.size()) != options.rounds)
        return std::nullopt;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Options> parsed = parse(QCoreApplication::arguments());
    if (!parsed) {
        std::fprintf(stderr,
            "usage: %s [--runs N] [--rounds N] [--download-every N] [--package-mib N]\n"
            "Run it on an X display with a window manager (tests/run_x11.sh).\n",
            argv[0]);
        return 2;
    }
    if (parsed->bound)
        return child(*parsed);

    const Options &options = *parsed;
    const std::vector<int> marks { 1, options.rounds / 4, options.rounds / 2, options.rounds };
    std::map<bool, std::vector<Figures>> runs;
    for (int run = 0; run < options.runs; ++run) {
        const bool first = run % 2 == 1;
        for (const bool bound : { first, !first }) {
            const std::optional<Figures> figures
                = runChild(QCoreApplication::applicationFilePath(), options, bound);
            if (!figures) {
                std::fprintf(stderr, "a run with the bound %s failed\n", bound ? "held" : "free");
                return 1;
            }
            runs[bound].push_back(*figures);
            std::fprintf(stderr, "run %d, bound %s: trim %.1f MiB, last %.1f MiB, highest %.1f MiB\n",
                run + 1, bound ? "held" : "free", figures->trim, figures->after.at(options.rounds),
                figures->peak);
        }
    }

    std::printf("resident memory in MiB, medians of %d runs each, %d rounds (a screen picture each, "
                "a %d MiB update every %d)\n",
        options.runs, options.rounds, options.packageMiB, options.downloadEvery);
    std::printf("%-22s %12s %12s\n", "", "bound free", "bound held");
    const auto row = [&](const char *name, const std::function<double(const Figures &)> &take) {
        std::vector<double> free;
        std::vector<double> held;
        for (const Figures &f : runs[false])
            free.push_back(take(f));
        for (const Figures &f : runs[true])
            held.push_back(take(f));
        std::printf("%-22s %12.1f %12.1f\n", name, median(free), median(held));
    };
    row("after the trim", [](const Figures &f) { return f.trim; });
    for (const int mark : marks) {
        const std::string name = "after round " + std::to_string(mark);
        row(name.c_str(), [mark](const Figures &f) { return f.after.at(mark); });
    }
    row("highest", [](const Figures &f) { return f.peak; });
    return 0;
}
