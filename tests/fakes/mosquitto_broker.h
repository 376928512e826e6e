#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pellaro::test {

// A real MQTT broker (Debian's mosquitto) on a free 127.0.0.1 port, started by
// the test with a temporary configuration and stopped with it.  With users it
// lets in only those name and password pairs; without, anybody.  Its log tells
// the test who connected with what.
class MosquittoBroker {
public:
    struct User {
        std::string name;
        std::string password;
    };
    // One client connection as the broker logged it.
    struct Connection {
        std::string clientId;
        int protocol = 0; // 2: MQTT 3.1.1
        bool cleanSession = false;
        int keepAlive = 0;
        std::string userName;
    };

    explicit MosquittoBroker(std::vector<User> users = {});
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    int port() const { return port_; }
    // Stops the broker (its clients lose their connection); start() brings it
    // back on the same port, with a new set of users.
    void stop();
    void start(std::vector<User> users);
    bool running() const { return pid_ > 0; }

    std::vector<std::string> logLines() const;
    // Every accepted connection so far, in order.
    std::vector<Connection> connections() const;
    // Client ids connected now, by the log.
    std::vector<std::string> connectedClients() const;
    // Waits until the log holds `count` lines containing `needle`.
    bool waitForLog(const std::string &needle, std::size_t count, std::chrono::milliseconds bound) const;
    std::size_t countLog(const std::string &needle) const;

private:
    void writeConfig(const std::vector<User> &users);
    // Starts the broker on port_; false when it exited or never said it runs.
    bool launch(const std::vector<User> &users);

    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace pellaro::test
