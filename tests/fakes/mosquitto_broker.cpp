/*
 * Starts a private mosquitto broker for tests. A temporary directory holds its config, password
 * file and log; a free loopback port is picked and the broker launched, with up to kPortAttempts
 * tries in case the port is taken meanwhile. Readiness and connections are read back from the
 * broker's log file, which each query reads again from the start.
 */
#include "mosquitto_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace pellaro::test {
namespace {

constexpr std::chrono::milliseconds kStartBound { 10000 };
// Another process may take the free port before the broker binds it.
constexpr int kPortAttempts = 5;
constexpr std::chrono::milliseconds kPoll { 10 };

// Binds port 0 on loopback to learn a port the system counts as free, then releases it; the broker
// binds it later, which is why a launch can fail and be retried.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

// posix_spawn does not search PATH, so args[0] must be a path. The child's stdout is appended to
// output and stderr is joined to it; a failed start throws.
pid_t spawn(const std::vector<std::string> &args, const std::string &output)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

int run(const std::vector<std::string> &args, const std::string &output)
{
    const pid_t pid = spawn(args, output);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string currentUser()
{
    const passwd *pw = ::getpwuid(::geteuid());
    // Without a passwd entry for the effective user the name falls back to root.
    return pw != nullptr ? pw->pw_name : "root";
}

} // namespace

MosquittoBroker::MosquittoBroker(std::vector<User> users)
{
    dir_ = (std::filesystem::temp_directory_path()
        / ("pellaro-mqtt-" + std::to_string(::getpid()) + "-XXXXXX"))
               .string();
    // mkdtemp replaces the trailing XXXXXX in place, so dir_'s own buffer is passed.
    if (::mkdtemp(dir_.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Each attempt takes a new port and launch rewrites the config for it.
        port_ = freeLoopbackPort();
        if (launch(users))
            return;
    }
    throw std::runtime_error("mosquitto did not start; see " + dir_);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void MosquittoBroker::writeConfig(const std::vector<User> &users)
{
    const std::string passwords = dir_ + "/passwords";
    // Removing the old file keeps users from an earlier start from lingering.
    std::filesystem::remove(passwords);
    for (const auto &user : users) {
        // mosquitto_passwd hashes the password into the file.
        std::ofstream(passwords, std::ios::app).flush();
        if (run({ PELLARO_MOSQUITTO_PASSWD, "-b", passwords, user.name, user.password }, dir_ + "/passwd.out")
            != 0)
            throw std::runtime_error("mosquitto_passwd failed");
    }
    std::ofstream conf(dir_ + "/mosquitto.conf", std::ios::trunc);
    conf << "listener " << port_ << " 127.0.0.1\n"
         << "persistence false\n"
         << "log_dest file " << dir_ << "/broker.log\n"
         << "log_type all\n"
         << "connection_messages true\n"
         // Run as ourselves: as root mosquitto would switch to a user that
         // cannot write the log here.
         << "user " << currentUser() << "\n";
    // With no users anyone may connect; otherwise only the listed users.
    if (users.empty())
        conf << "allow_anonymous true\n";
    else
        conf << "allow_anonymous false\npassword_file " << passwords << "\n";
}

void MosquittoBroker::start(std::vector<User> users)
{
    // Does nothing while the broker runs; after stop() it relaunches on the same port with a
    // config rebuilt for the given users.
    if (!running() && !launch(users))
        throw std::runtime_error("mosquitto did not start; see " + dir_);
}

bool MosquittoBroker::launch(const std::vector<User> &users)
{
    writeConfig(users);
    // Counting the lines already present makes a relaunch wait for a new " running" line instead
    // of one left by an earlier run.
    const std::size_t before = countLog(" running");
    pid_ = spawn({ PELLARO_MOSQUITTO, "-c", dir_ + "/mosquitto.conf" }, dir_ + "/broker.out");
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (countLog(" running") <= before) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1; // exited (its port was taken) and reaped
            return false;
        }
        // A broker that neither logs readiness nor exits within kStartBound is stopped and counted
        // as a failed attempt.
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

void MosquittoBroker::stop()
{
    if (!running())
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::vector<std::string> MosquittoBroker::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(dir_ + "/broker.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t MosquittoBroker::countLog(const std::string &needle) const
{
    const auto lines = logLines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(),
        [&](const std::string &l) { return l.find(needle) != std::string::npos; }));
}

// Polls the log every kPoll until needle appears in at least count lines; false once bound passes.
bool MosquittoBroker::waitForLog(
    const std::string &needle, std::size_t count, std::chrono::milliseconds bound) const
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (countLog(needle) < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

std::vector<MosquittoBroker::Connection> MosquittoBroker::connections() const
{
    // Captures, in order, the client id, the number after p, whether the digit after c is 1, the
    // number after k, and the quoted username when present, otherwise empty.
    static const std::regex connected(
        R"(New client connected from \S+ as (\S+) \(p(\d+), c(\d), k(\d+)(?:, u'([^']*)')?\))");
    std::vector<Connection> out;
    for (const auto &line : logLines()) {
        std::smatch m;
        if (std::regex_search(line, m, connected))
            out.push_back({ m[1], std::stoi(m[2]), m[3] == "1", std::stoi(m[4]), m[5] });
    }
    return out;
}

std::vector<std::string> MosquittoBroker::connectedClients() const
{
    static const std::regex connected(R"(New client connected from \S+ as (\S+) )");
    static const std::regex gone(
        R"((?:Client (\S+) (?:disconnected|closed its connection|has exceeded timeout))|(?:Socket error on client (\S+), disconnecting)|(?:mosquitto version \S+ (?:terminating|starting)))");
    // Replays the log: a connect adds the id; a disconnect, close, timeout or socket error removes
    // it; a broker start or stop line clears everyone. The set returns each id once, sorted.
    std::set<std::string> now;
    for (const auto &line : logLines()) {
        std::smatch m;
        if (std::regex_search(line, m, connected)) {
            now.insert(m[1]);
        } else if (std::regex_search(line, m, gone)) {
            if (m[1].matched)
                now.erase(m[1]);
            else if (m[2].matched)
                now.erase(m[2]);
            else
                now.clear(); // a broker that stops or starts holds nobody
        }
    }
    return { now.begin(), now.end() };
}

} // namespace pellaro::test
