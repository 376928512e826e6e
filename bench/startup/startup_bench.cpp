// Start-up benchmark: the program against a bare Qt Quick Controls 2 window
// with a tray icon, started in turn on the X display this runs on.  For each
// start it takes the time from the exec to the first mapped top-level window
// of the started process, and its resident memory a while after that.  Cold
// starts get an empty home (and so an empty QML disk cache) each; warm starts
// share one home that has seen one start before.  The two programs and the
// two kinds of start are interleaved, so that a change of the machine's load
// falls on all of them alike.
//
// Usage (under tests/run_x11.sh, best with a tray host):
//   startup_bench --program PATH --baseline PATH [--runs N] [--settle-ms MS]

#include "median.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kDefaultRuns = 8;
constexpr int kDefaultSettleMs = 5000;
// A start that shows nothing for this long has failed.
constexpr int kMapTimeoutMs = 30000;
// How long a program may take to end after SIGTERM before it is killed.
constexpr int kExitTimeoutMs = 10000;
constexpr int kPollStepMs = 10;
// Windows smaller than this on either side (tray icons, helper windows) are
// not the first window a user sees.
constexpr int kMinWindowSide = 100;
constexpr double kKiBPerMiB = 1024.0;

struct Options {
    std::string program;
    std::string baseline;
    int runs = kDefaultRuns;
    int settleMs = kDefaultSettleMs;
    std::filesystem::path workDir;
};

struct Sample {
    double startMs = 0;
    double rssMiB = 0;
};

// One column of the table: the samples of one program and one kind of start.
struct Series {
    std::vector<double> startMs;
    std::vector<double> rssMiB;
};

int ignoreXErrors(Display *, XErrorEvent *)
{
    // Windows come and go while they are looked at; a stale id is no fault.
    return 0;
}

std::optional<long> windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(
            display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            != Success
        || data == nullptr)
        return std::nullopt;
    std::optional<long> pid;
    if (type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    XFree(data);
    return pid;
}

// Resident memory of a process in MiB, from /proc.
std::optional<double> residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + std::strlen("VmRSS:"), nullptr) / kKiBPerMiB;
    }
    return std::nullopt;
}

class Bench {
public:
    Bench(Display *display, Options options)
        : display_(display)
        , options_(std::move(options))
    {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }

    // Starts the program with the given home, waits for its first window and
    // the settling time, measures and ends it.
    std::optional<Sample> start(
        const std::string &program, const std::filesystem::path &home, bool measure, const std::string &label)
    {
        drainEvents();
        tracked_.clear();
        const std::filesystem::path log = options_.workDir / (label + ".log");
        const Clock::time_point begin = Clock::now();
        const pid_t pid = spawn(program, home, log);
        if (pid < 0)
            return std::nullopt;
        const std::optional<Clock::time_point> mapped = waitForWindow(pid);
        std::optional<Sample> sample;
        if (mapped) {
            Sample taken;
            taken.startMs = Milliseconds(*mapped - begin).count();
            waitFor(options_.settleMs);
            const std::optional<double> rss = residentMiB(pid);
            taken.rssMiB = rss.value_or(0);
            if (rss)
                sample = taken;
        } else {
            std::fprintf(stderr, "%s: no window within %d ms; its output is in %s\n", label.c_str(),
                kMapTimeoutMs, log.c_str());
        }
        stop(pid, label);
        if (!measure && mapped)
            return Sample {};
        return sample;
    }

private:
    pid_t spawn(
        const std::string &program, const std::filesystem::path &home, const std::filesystem::path &log)
    {
        std::filesystem::create_directories(home / ".config");
        std::filesystem::create_directories(home / ".cache");
        std::filesystem::create_directories(home / ".local/share");
        const std::filesystem::path runtime = home / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

        // The environment of this process, with the folders a start reads
        // and fills pointed into the home.
        std::vector<std::string> variables;
        const std::set<std::string_view> replaced { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
            "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "QML_DISK_CACHE_PATH",
            "QML_DISABLE_DISK_CACHE" };
        for (char **entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            if (!replaced.contains(text.substr(0, text.find('='))))
                variables.emplace_back(text);
        }
        variables.push_back("HOME=" + home.string());
        variables.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
        variables.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
        variables.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
        variables.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
        variables.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        std::vector<char *> envp;
        for (std::string &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string path = program;
        std::vector<char *> argv { path.data(), nullptr };

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
                ::close(out);
            }
            ::close(ConnectionNumber(display_));
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid < 0)
            std::perror("fork");
        return pid;
    }

    // A top-level window of the process, large enough to be what a user sees,
    // that is now mapped.
    bool isFirstWindow(Window window, pid_t pid)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display_, window, &attributes) == 0)
            return false;
        if (attributes.map_state != IsViewable || attributes.override_redirect)
            return false;
        if (attributes.width < kMinWindowSide || attributes.height < kMinWindowSide)
            return false;
        return windowPid(display_, window) == pid;
    }

    std::optional<Clock::time_point> waitForWindow(pid_t pid)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        while (Clock::now() < deadline) {
            while (XPending(display_) > 0) {
                XEvent event {};
                XNextEvent(display_, &event);
                const Clock::time_point now = Clock::now();
                if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                    // The window manager reparents a window before it maps
                    // it, so its map is watched on the window itself.
                    const Window window = event.xcreatewindow.window;
                    tracked_.insert(window);
                    XSelectInput(display_, window, StructureNotifyMask);
                    XSync(display_, False);
                    // Mapped before the selection took effect.
                    if (isFirstWindow(window, pid))
                        return Clock::now();
                } else if (event.type == MapNotify && event.xmap.event == event.xmap.window
                    && tracked_.contains(event.xmap.window)) {
                    if (isFirstWindow(event.xmap.window, pid))
                        return now;
                }
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "the program ended before it showed a window\n");
                exited_ = true;
                return std::nullopt;
            }
            pollfd descriptor { ConnectionNumber(display_), POLLIN, 0 };
            ::poll(&descriptor, 1, kPollStepMs);
        }
        return std::nullopt;
    }

    void waitFor(int ms)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            drainEvents();
            pollfd descriptor { ConnectionNumber(display_), POLLIN, 0 };
            ::poll(&descriptor, 1, kPollStepMs);
        }
    }

    void drainEvents()
    {
        while (XPending(display_) > 0) {
            XEvent event {};
            XNextEvent(display_, &event);
        }
    }

    void stop(pid_t pid, const std::string &label)
    {
        if (exited_) {
            exited_ = false;
            return;
        }
        ::kill(pid, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kExitTimeoutMs);
        int status = 0;
        while (Clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return;
            waitFor(kPollStepMs);
        }
        std::fprintf(stderr, "%s: did not end on SIGTERM, killed\n", label.c_str());
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }

    Display *display_;
    Options options_;
    std::set<Window> tracked_;
    bool exited_ = false;
};

std::optional<Options> parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name(argv[i]);
        const char *value = argv[i + 1];
        if (name == "--program")
            options.program = value;
        else if (name == "--baseline")
            options.baseline = value;
        else if (name == "--runs")
            options.runs = std::atoi(value);
        else if (name == "--settle-ms")
            options.settleMs = std::atoi(value);
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.program.empty() || options.baseline.empty() || options.runs < 1
        || options.settleMs < 0)
        return std::nullopt;
    return options;
}

void printRow(const char *name, const char *unit, const std::vector<double> &baseline,
    const std::vector<double> &program)
{
    const double base = median(baseline);
    const double ours = median(program);
    std::printf("%-18s %10.1f %10.1f %8.2f   %s\n", name, base, ours, base > 0 ? ours / base : 0.0, unit);
}

} // namespace

int main(int argc, char *argv[])
{
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
            "usage: %s --program PATH --baseline PATH [--runs N] [--settle-ms MS]\n"
            "Run it on an X display with a window manager (tests/run_x11.sh).\n",
            argv[0]);
        return 2;
    }
    Options options = *parsed;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);

    char pattern[] = "/tmp/pellaro-startup-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    options.workDir = pattern;
    const std::filesystem::path workDir = options.workDir;
    const std::string program = options.program;
    const std::string baseline = options.baseline;
    const int runs = options.runs;
    const int settleMs = options.settleMs;
    Bench bench(display, options);

    struct Column {
        const std::string *path;
        std::string name;
        bool cold;
        Series series;
    };
    std::vector<Column> columns {
        { &baseline, "baseline", true, {} },
        { &program, "program", true, {} },
        { &baseline, "baseline", false, {} },
        { &program, "program", false, {} },
    };
    const auto warmHome = [&](const Column &column) { return workDir / ("warm-" + column.name); };

    // The warm homes see one start first; it also brings both programs into
    // the page cache, as a later start finds them.
    bool failed = false;
    for (const Column &column : columns)
        if (!column.cold && !bench.start(*column.path, warmHome(column), false, "first-" + column.name))
            failed = true;

    for (int run = 0; run < runs && !failed; ++run) {
        // Every other round in the opposite order, so that neither program
        // always follows the other.
        std::vector<Column *> order;
        for (Column &column : columns)
            order.push_back(&column);
        if (run % 2 == 1)
            std::reverse(order.begin(), order.end());
        for (Column *column : order) {
            const std::string label
                = std::string(column->cold ? "cold-" : "warm-") + column->name + "-" + std::to_string(run);
            const std::filesystem::path home = column->cold ? workDir / label : warmHome(*column);
            const std::optional<Sample> sample = bench.start(*column->path, home, true, label);
            if (!sample) {
                failed = true;
                break;
            }
            column->series.startMs.push_back(sample->startMs);
            column->series.rssMiB.push_back(sample->rssMiB);
            if (column->cold)
                std::filesystem::remove_all(home);
        }
    }
    XCloseDisplay(display);
    if (failed) {
        std::fprintf(stderr, "the benchmark failed; the programs' output is in %s\n", workDir.c_str());
        return 1;
    }

    std::printf("Start-up, medians of %d interleaved runs: exec to the first mapped window, and resident "
                "memory %d ms after it\n",
        runs, settleMs);
    std::printf("%-18s %10s %10s %8s\n", "", "baseline", "program", "ratio");
    printRow("cold start", "ms", columns[0].series.startMs, columns[1].series.startMs);
    printRow("warm start", "ms", columns[2].series.startMs, columns[3].series.startMs);
    printRow("memory, cold", "MiB", columns[0].series.rssMiB, columns[1].series.rssMiB);
    printRow("memory, warm", "MiB", columns[2].series.rssMiB, columns[3].series.rssMiB);
    std::filesystem::remove_all(workDir);
    return 0;
}
