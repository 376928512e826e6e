#pragma once

#include "backend/identity_store.h"
#include "core/delivery.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pellaro {

// What the link reads and writes outside itself.
struct TelemetrySources {
    std::function<OneNetSettings()> oneNet;
    std::function<std::string()> firmwareVersion;
    std::function<std::string()> dpiLevel;
    std::function<void(std::string)> setDpiLevel;
    std::function<std::string()> resolution;
};

// The MQTT link to the IoT platform: it posts the mouse's properties and takes
// a DPI level set from there.  One client at a time: every MqttConn replaces
// the previous one.  Paho's own threads run the handlers; nothing waits there.
class TelemetryLink {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::chrono::seconds kTokenLifetime { 172800 }; // 48 h
    static constexpr int kTokenVersion = 1;
    static constexpr int kMqttVersion311 = 4;
    static constexpr std::chrono::seconds kKeepAlive { 30 };
    static constexpr std::chrono::seconds kConnectTimeout { 30 };
    static constexpr std::chrono::seconds kRetryMin { 1 };
    static constexpr std::chrono::seconds kRetryMax { 600 };
    static constexpr std::chrono::milliseconds kDisconnectQuiesce { 100 };
    // How long replacing a client (a new MqttConn) waits for its handlers.
    static constexpr std::chrono::milliseconds kReplaceBound { 2000 };
    // A publish waits this long on its caller's thread (BizSetDpi runs on the
    // GUI thread), subscriptions and the first post on the connecting worker.
    static constexpr std::chrono::milliseconds kPublishWait { 2000 };
    static constexpr std::chrono::milliseconds kSubscribeWait { 10000 };
    static constexpr int kSubscribeQos = 1;
    static constexpr int kPublishQos = 0;
    static constexpr int kMinDpiLevel = 1;
    static constexpr int kMaxDpiLevel = 5;

    explicit TelemetryLink(TelemetrySources sources);
    ~TelemetryLink();
    TelemetryLink(const TelemetryLink &) = delete;
    TelemetryLink &operator=(const TelemetryLink &) = delete;

    // The clock of the token and of the posts' ids (tests pin it).
    void setClock(Now now);

    // Connects, subscribes and posts once; returns when that is done or at the
    // first failure.  Remote DPI levels are reported through `cb`.
    void MqttConn(const EventFn &cb);
    // BizSetDpi: while connected, stores a non-empty level and posts.
    void setDpi(const std::string &dpi);
    bool connected() const;
    // Stops and destroys the current client, connected or reconnecting,
    // waiting at most kReplaceBound for its handlers.
    void MqttClose();
    // BizFree: as MqttClose, by `deadline`, and no connection after it.  False
    // when a handler of some client was still running at the deadline: that
    // client is kept, not destroyed, and what its handlers use (the sources)
    // must stay alive.
    bool shutdown(std::chrono::steady_clock::time_point deadline);

    // The property post with the current values (its id from the clock).
    std::string propertyPost(const OneNetSettings &settings) const;

private:
    class Session;
    // What the link's handlers read: shared with every session, so that a
    // session kept past the link (a handler that never returned) still has it.
    struct Shared;

    std::shared_ptr<Session> current() const;
    // Stops the current client and those kept earlier, by `deadline`.  False
    // when one of them is kept again.
    bool closeAll(std::chrono::steady_clock::time_point deadline);
    // Stops one client by `deadline`, or keeps it (false).
    bool retire(std::shared_ptr<Session> session, std::chrono::steady_clock::time_point deadline);

    std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_; // session_, kept_, shutdown_
    std::shared_ptr<Session> session_;
    // Clients whose stop ran out of time with a handler inside: destroying
    // them would free what that handler still uses.  Each later stop tries
    // them again.
    std::vector<std::shared_ptr<Session>> kept_;
    bool shutdown_ = false;
    std::mutex connectMutex_; // one MqttConn at a time
};

} // namespace pellaro
