/*
 * Wraps the service library's process-wide lifetime around a HubRig. Construction calls BizInit,
 * start() builds the hub with a BizServiceLink as its service, and stop() or the destructor frees
 * the hub's side before BizFree.
 */
#include "real_hub_rig.h"

#include "hub/biz_delegate.h"
#include "hub/biz_service_link.h"

#include <pellaro/biz.h>

#include <utility>

RealHubRig::RealHubRig()
{
    BizInit(0);
}

RealHubRig::RealHubRig(const Backend &backend)
    : RealHubRig()
{
    pointAt(backend);
}

RealHubRig::~RealHubRig()
{
    stop();
}

void RealHubRig::pointAt(const Backend &backend)
{
    BizSetConfig("backendBaseUrl", backend.baseUrl.c_str(), 0);
    BizSetConfig("backendSign", backend.sign.c_str(), 0);
    BizSetConfig("replyKey", backend.replyKey.c_str(), 0);
    BizSetConfig("machineId", backend.machineId.c_str(), 0);
    // A timeout is set only when it is positive, passed as the integer argument with an empty
    // string.
    if (backend.netTimeoutMs > 0)
        BizSetConfig("netTimeoutMs", "", backend.netTimeoutMs);
}

HubRig &RealHubRig::start(HubDependencies parts, HubRig::Time time)
{
    parts.service = std::make_unique<BizServiceLink>();
    rig_ = std::make_unique<HubRig>(std::move(parts), time);
    return *rig_;
}

BizDelegate *RealHubRig::hub() const
{
    return rig_->hub.get();
}

HubRig &RealHubRig::rig() const
{
    return *rig_;
}

void RealHubRig::stop()
{
    // stop() runs only once, so the destructor does nothing after an explicit stop().
    if (!running_)
        return;
    running_ = false;
    // The device transports first: their reader threads feed the library.
    if (rig_)
        rig_->hub->freeBiz();
    BizFree();
}
