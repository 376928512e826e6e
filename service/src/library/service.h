#pragma once

#include "backend/ai_use_count.h"
#include "backend/backend_context.h"
#include "backend/device_info.h"
#include "backend/identity_store.h"
#include "backend/net_helper.h"
#include "cloud/ocr_client.h"
#include "cloud/ots_client.h"
#include "cloud/telemetry_link.h"
#include "cloud/telemetry_startup.h"
#include "core/app_config.h"
#include "core/delivery.h"
#include "core/request_router.h"
#include "core/stop_signal.h"
#include "core/worker_group.h"
#include "device/dev_biz.h"

#include <pellaro/biz.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace pellaro {

// Everything BizInit creates, one per started library.  The C entry points
// reach it through current(); BizFree detaches it from there and stops it.
class Service {
public:
    explicit Service(bool debug);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // BizInit: starts the device handler (with the audio path and the frame
    // decoder) and the usage counter.
    void start();
    // BizFree: closes every queue in order, then waits, all in all at most
    // `bound`, for the telemetry link, the workers and deliveries under way.
    // False when a worker or a telemetry handler outlived it: the library
    // must then stay alive.
    bool stop(std::chrono::milliseconds bound);
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }

    // BizRegCallback.
    void registerCallback(CallbackFunc_T callback);

    // Runs `fn` on a new worker (requests, OCR, timers); false after stop.
    bool spawn(std::function<void()> fn) { return workers_.spawn(std::move(fn)); }
    WorkerGroup &workers() { return workers_; }

    AppConfig &config() { return config_; }
    DevBiz &devBiz() { return devBiz_; }
    AiUseCount &aiUseCount() { return aiUseCount_; }
    CallbackRegistry &callbacks() { return callbacks_; }
    IdentityStore &identity() { return identity_; }
    TelemetryStartup &telemetry() { return telemetry_; }
    TelemetryLink &telemetryLink() { return telemetryLink_; }
    // Raised first thing in stop(): sleeping and network-bound workers end early.
    StopSignal &stopSignal() { return stopSignal_; }

    // The network probe of the network check and of the usage worker's
    // retry: true when the probe host resolves.  A stop ends it at once.
    bool networkUp();
    // The lookup behind networkUp (tests put one of their own here before
    // anything runs).
    void setHostResolver(HostResolver resolve) { resolve_ = std::move(resolve); }
    const RequestRouter &requests() const { return router_; }

    // What each client reaches of the library: the narrow contexts it is handed.
    BackendContext backendContext();
    DeviceInfoContext deviceInfoContext();
    ocr::Context ocrContext();
    ots::Context translationContext();

    // The started library, or null before BizInit and after BizFree.
    static std::shared_ptr<Service> current();
    // BizInit: false (and nothing changes) while a library is already started.
    static bool startLibrary(bool debug);
    // As above, with `prepare` run on the new library before it starts (tests
    // shorten the usage counter's periods here).
    static bool startLibrary(bool debug, const std::function<void(Service &)> &prepare);
    // BizFree: false when nothing was started.
    static bool stopLibrary(std::chrono::milliseconds bound);

private:
    // The usage counter reads the identity and the device, and posts, through these.
    void wireUsageCounter();

    StopSignal stopSignal_;
    HostResolver resolve_ = systemResolve;
    WorkerGroup workers_;
    CallbackRegistry callbacks_;
    AppConfig config_;
    IdentityStore identity_;
    TelemetryStartup telemetry_;
    DevBiz devBiz_;
    AiUseCount aiUseCount_;
    RequestRouter router_;
    // Last: it reads the members above, so it goes first.
    TelemetryLink telemetryLink_;
    std::atomic<bool> stopped_ { false };
};

} // namespace pellaro
