// The flat C entry points: each copies its input and hands it on.  Before
// BizInit and after BizFree every call is a harmless no-op.  No exception
// leaves an entry point: a call that fails (no thread to be had, no memory)
// is traced and has no effect.
#include <pellaro/biz.h>

#include "backend/usage_message.h"
#include "cloud/routes.h"
#include "core/trace.h"
#include "device/inbound_report.h"
#include "library/request_dispatch.h"
#include "library/service.h"

#include <chrono>
#include <exception>
#include <string>

using pellaro::InboundReport;
using pellaro::Service;

namespace {

// How long BizFree waits for the library's workers.
constexpr std::chrono::milliseconds kStopBound { 3000 };

std::string copyText(const char *text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Runs the body of entry point `name`; an exception ends it there.
template <typename Body> void guarded(const char *name, Body &&body) noexcept
{
    try {
        body();
        return;
    } catch (const std::exception &e) {
        try {
            pellaro::trace::line(std::string(name) + " failed: " + e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            pellaro::trace::line(std::string(name) + " failed");
        } catch (...) {
        }
    }
}

// The started and not yet stopped library, or null.
std::shared_ptr<Service> live()
{
    auto service = Service::current();
    if (service && service->stopped())
        return nullptr;
    return service;
}

} // namespace

extern "C" {

void BizInit(int debug)
{
    guarded("BizInit", [&] {
        if (!Service::startLibrary(debug > 0))
            pellaro::trace::line("BizInit: already started");
    });
}

void BizFree(void)
{
    guarded("BizFree", [&] { Service::stopLibrary(kStopBound); });
}

void BizRegCallback(CallbackFunc_T callback)
{
    guarded("BizRegCallback", [&] {
        if (auto service = live())
            service->registerCallback(callback);
    });
}

void BizOcr(const char *image_base64)
{
    BizOcrRun(image_base64, 0);
}

void BizOcrRun(const char *image_base64, int64_t run)
{
    guarded("BizOcr", [&] {
        auto service = live();
        if (!service)
            return;
        Service *raw = service.get();
        raw->spawn([raw, image = copyText(image_base64), run] {
            pellaro::runOcr(
                raw->ocrContext(), raw->translationContext(), raw->callbacks().adapter(), image, run);
        });
    });
}

void BizHidCmdData(const unsigned char *report, int length)
{
    guarded("BizHidCmdData", [&] {
        if (auto service = live())
            service->devBiz().hidCmdData(InboundReport::copyFrom(report, length));
    });
}

void BizHidMicData(const unsigned char *report, int length)
{
    guarded("BizHidMicData", [&] {
        if (auto service = live())
            service->devBiz().hidMicData(InboundReport::copyFrom(report, length));
    });
}

void BizBleData(const unsigned char *report, int length)
{
    guarded("BizBleData", [&] {
        if (auto service = live())
            service->devBiz().bleData(InboundReport::copyFrom(report, length));
    });
}

void BizSetConfig(const char *key, const char *text, int number)
{
    guarded("BizSetConfig", [&] {
        if (auto service = live())
            service->config().set(copyText(key), copyText(text), number);
    });
}

void BizNet(int64_t code, const char *param1, const char *param2, int func_id, CallbackFunc_T callback)
{
    guarded("BizNet", [&] {
        auto service = live();
        if (!service)
            return;
        pellaro::Request request { code, copyText(param1), copyText(param2),
            service->callbacks().replyAdapter(callback, func_id) };
        Service *raw = service.get();
        raw->spawn([raw, request = std::move(request)] { pellaro::runRequest(*raw, request); });
    });
}

void BizUseInc(const char *type, const char *json)
{
    guarded("BizUseInc", [&] {
        auto service = live();
        if (!service)
            return;
        if (auto msg = pellaro::usageMessage(copyText(type), copyText(json)))
            service->aiUseCount().post(std::move(*msg), pellaro::AiUseCount::kGuiWait);
    });
}

void BizSetDpi(const char *dpi)
{
    guarded("BizSetDpi", [&] {
        // Without a connected telemetry link there is nothing to publish, and
        // the level is not stored.
        if (auto service = live())
            service->telemetryLink().setDpi(copyText(dpi));
    });
}

} // extern "C"
