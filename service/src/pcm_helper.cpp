/*
 * start spawns two workers on the group; each pops its own queue, discarding the items, until pop
 * yields false. close closes the state, PCM and chunk queues.
 */
#include "pcm_helper.h"

#include "worker_group.h"

namespace pellaro {

PcmHelper::PcmHelper(WorkerGroup &workers) : workers_(workers) {}

void PcmHelper::start()
{
    workers_.spawn([this] { aggregationWorker(); });
    workers_.spawn([this] { sendingWorker(); });
}

void PcmHelper::close()
{
    ch_state.close();
    ch_data.close();
    ch_xf_data.close();
}

void PcmHelper::aggregationWorker()
{
    while (ch_data.pop()) {
    }
}

void PcmHelper::sendingWorker()
{
    while (ch_xf_data.pop()) {
    }
}

} // namespace pellaro
