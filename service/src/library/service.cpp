/*
 * Holds the single started library behind the C entry points, builds its parts and wires them
 * together through lambdas that capture it, and starts and stops it. g_current, guarded by
 * g_mutex, is set only after a library has started and is cleared before it stops. A stop raises
 * the stop signal, closes the queues, shuts down telemetry and refuses new workers, then waits
 * against one deadline. A library that outlives that deadline stays in g_outlived.
 */
#include "library/service.h"

#include "backend/backend_url.h"
#include "backend/net_helper.h"
#include "cloud/xunfei_iat_helper.h"
#include "core/deadline.h"
#include "core/trace.h"
#include "library/request_dispatch.h"

#include <mutex>
#include <vector>

namespace pellaro {
namespace {

// Guards g_current and g_outlived. startLibrary holds it through construction and start, so two
// concurrent BizInit calls cannot both start a library.
std::mutex g_mutex;
std::shared_ptr<Service> g_current;
// Libraries whose workers or telemetry handlers did not end within the stop's
// bound stay alive, so that those never touch freed memory; not even the
// program's exit destroys them, for they may still run then.
auto *const g_outlived = new std::vector<std::shared_ptr<Service>>();

} // namespace

// Members are built in declaration order, so devBiz_ and telemetryLink_ receive parts that are
// already built. The lambdas read members only when they are called.
Service::Service(bool debug)
    : config_(debug)
    , devBiz_(workers_, config_, identity_,
          [this](std::string serial, EventFn events) {
              startDeviceInfoRequest(deviceInfoContext(), std::move(serial), std::move(events));
          })
    , aiUseCount_(workers_)
    , telemetryLink_(TelemetrySources {
          .oneNet = [this] { return identity_.oneNet(); },
          .firmwareVersion = [this] { return devBiz_.firmwareVersion(); },
          .dpiLevel = [this] { return config_.mouseDpiLevel(); },
          .setDpiLevel = [this](std::string level) { config_.setMouseDpiLevel(std::move(level)); },
          .resolution = [this] { return config_.snapshot().Resolution; },
      })
{
    registerRequestRoutes(router_, *this);
    // The telemetry link publishes both, so it starts only once the mouse told them.
    telemetry_.setDpiLevelSource([this] { return config_.mouseDpiLevel(); });
    telemetry_.setFirmwareVersionSource([this] { return devBiz_.firmwareVersion(); });
    telemetry_.setConnect([this](const EventFn &cb) { telemetryLink_.MqttConn(cb); });
    // Every capture opens its own dictation connection.
    devBiz_.pcmHelper.setLinkFactory([this](EventFn cb) -> std::shared_ptr<DictationLink> {
        XunfeiHelper::Context ctx(config_, identity_);
        ctx.cb = std::move(cb);
        ctx.usage = &aiUseCount_.ch_ai_use_msg;
        ctx.spawn = [this](std::function<void()> fn) { return workers_.spawn(std::move(fn)); };
        ctx.translate = [this](const std::string &text, const std::string &from, const std::string &to,
                            int64_t duration, const EventFn &events) {
            const ots::Outcome outcome
                = ots::translate(translationContext(), text, CB_EV_XUNFEI_IAT_OTS_FINISH, from, to, duration);
            XunfeiHelper::Translation result;
            result.ok = outcome.kind == ots::Outcome::Translated;
            result.text = outcome.text;
            // When coins run out, the translation reports CB_EV_COIN_NOT_ENOUGH itself and marks
            // the result explained. Any outcome other than Translated leaves ok false.
            if (outcome.kind == ots::Outcome::NoCoins) {
                events(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
                result.explained = true;
            }
            return result;
        };
        return std::make_shared<XunfeiHelper>(std::move(ctx));
    });
    wireUsageCounter();
}

void Service::wireUsageCounter()
{
    AiUseCount::Hooks &hooks = aiUseCount_.hooks();
    hooks.debug = [this] { return config_.debug(); };
    hooks.identity = [this] { return identity_.backendIdentity(); };
    hooks.authAnswered = [this] { return identity_.authAnswered(); };
    hooks.credentialsPresent = [this] { return identity_.credentialsPresent(); };
    hooks.deviceSerial = [this] { return devBiz_.deviceSerial(); };
    hooks.networkUp = [this] { return networkUp(); };
    hooks.startDeviceInfo = [this](std::string serial, EventFn cb) {
        startDeviceInfoRequest(deviceInfoContext(), std::move(serial), std::move(cb));
    };
    hooks.post = [this](const std::string &body) {
        // The settings are read at each post, so the URL, the signature and the network options
        // follow the current config. The stop flag goes into those options.
        const BackendSettings settings = config_.backend();
        const std::string url = backendRequestUrl(
            settings.baseUrl, "submit_userConsumedAI", getCurrTimestampStr(), settings.sign);
        return netPostWithHeader(url, body, nullptr, NetOptions::from(settings, &stopSignal_.flag()));
    };
}

BackendContext Service::backendContext()
{
    return BackendContext { config_, identity_, stopSignal_ };
}

DeviceInfoContext Service::deviceInfoContext()
{
    return DeviceInfoContext {
        .backend = backendContext(),
        .spawn = [this](std::function<void()> fn) { return workers_.spawn(std::move(fn)); },
        .networkUp = [this] { return networkUp(); },
        .startTelemetry =
            [this](const EventFn &cb) {
                // The telemetry startup sleeps through the stop signal, so a raised stop ends its
                // waits early.
                telemetry_.wait(cb, [this](std::chrono::milliseconds d) { return stopSignal_.sleepFor(d); });
            },
    };
}

ocr::Context Service::ocrContext()
{
    ocr::Context ctx { config_, identity_ };
    ctx.cancel = &stopSignal_.flag();
    return ctx;
}

ots::Context Service::translationContext()
{
    ots::Context ctx { config_, identity_ };
    ctx.usage = &aiUseCount_.ch_ai_use_msg;
    ctx.cancel = &stopSignal_.flag();
    return ctx;
}

bool Service::networkUp()
{
    const BackendSettings settings = config_.backend();
    return CheckNetwork(settings.probeHost, settings.connectTimeout, resolve_, &stopSignal_);
}

Service::~Service()
{
    if (!stopped())
        stop(std::chrono::milliseconds(2000));
}

void Service::start()
{
    devBiz_.start();
    aiUseCount_.start();
}

bool Service::stop(std::chrono::milliseconds bound)
{
    // Only the first call stops; a later call returns true at once without waiting.
    if (stopped_.exchange(true, std::memory_order_acq_rel))
        return true;
    // One deadline for the whole stop: each step has what the ones before left.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    stopSignal_.raise();

    devBiz_.closeFrames();
    devBiz_.pcmHelper.close();
    aiUseCount_.close();
    // Disconnects the broker and refuses a connection still being set up.
    const bool telemetryDone = telemetryLink_.shutdown(deadline);
    // From here on spawn returns false, so the join below waits on a set of workers that no longer
    // grows.
    workers_.refuseNew();

    // There is one deadline for all steps: with a bound of 3000 ms and a telemetry shutdown that
    // takes 1000 ms, the join may take up to 2000 ms, and the gate close gets whatever time the
    // join left.
    const bool joined = workers_.joinFor(timeLeft(deadline));
    callbacks_.gate().close(timeLeft(deadline));
    if (!joined)
        trace::line("BizFree: a worker did not end in time; it will deliver nothing more");
    if (!telemetryDone)
        trace::line("BizFree: a telemetry handler did not end in time; it will deliver nothing more");
    return joined && telemetryDone;
}

void Service::registerCallback(CallbackFunc_T callback)
{
    callbacks_.set(callback);
    // Each part gets its own adapter over the registered callback; a later call replaces it in all
    // four places.
    devBiz_.cb.set(callbacks_.adapter());
    devBiz_.pcmHelper.cb.set(callbacks_.adapter());
    aiUseCount_.cb.set(callbacks_.adapter());
}

std::shared_ptr<Service> Service::current()
{
    std::lock_guard lock(g_mutex);
    return g_current;
}

bool Service::startLibrary(bool debug)
{
    return startLibrary(debug, {});
}

bool Service::startLibrary(bool debug, const std::function<void(Service &)> &prepare)
{
    std::lock_guard lock(g_mutex);
    if (g_current)
        return false;
    // The library is built, prepared and started under the lock, and published only after start,
    // so current() never returns a library that has not started.
    auto service = std::make_shared<Service>(debug);
    if (prepare)
        prepare(*service);
    service->start();
    g_current = std::move(service);
    return true;
}

bool Service::stopLibrary(std::chrono::milliseconds bound)
{
    std::shared_ptr<Service> service;
    {
        std::lock_guard lock(g_mutex);
        // The library is detached under the lock and stopped outside it, so current() returns null
        // during the stop and a new BizInit may already start another library.
        service = std::exchange(g_current, nullptr);
    }
    if (!service)
        return false;
    if (!service->stop(bound)) {
        std::lock_guard lock(g_mutex);
        g_outlived->push_back(std::move(service));
    }
    return true;
}

} // namespace pellaro
