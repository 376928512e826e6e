/*
 * Wires the report handler to the shared worker group: start launches the audio path's workers,
 * then a worker that drains ch_hid_sbc_data until closeFrames closes it.
 */
#include "dev_biz.h"

#include "app_config.h"
#include "trace.h"
#include "worker_group.h"

namespace pellaro {

DevBiz::DevBiz(AppConfig &config, WorkerGroup &workers)
    : pcmHelper(workers), config_(config), workers_(workers)
{
}

void DevBiz::start()
{
    pcmHelper.start();
    workers_.spawn([this] { frameDecoderWorker(); });
}

void DevBiz::closeFrames()
{
    ch_hid_sbc_data.close();
}

void DevBiz::hidCmdData(const InboundReport &report)
{
    (void)report;
    (void)config_;
}

void DevBiz::hidMicData(const InboundReport &report)
{
    (void)report;
}

void DevBiz::bleData(const InboundReport &report)
{
    (void)report;
}

void DevBiz::frameDecoderWorker()
{
    // Each frame popped is dropped without being decoded.
    while (ch_hid_sbc_data.pop()) {
    }
    trace::line("hid ch_hid_sbc_data closed.");
}

} // namespace pellaro
