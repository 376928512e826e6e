#include "backend/ai_use_count.h"

#include "core/worker_group.h"

namespace pellaro {

AiUseCount::AiUseCount(WorkerGroup &workers)
    : workers_(workers)
{
}

void AiUseCount::start()
{
    workers_.spawn([this] { usageWorker(); });
}

void AiUseCount::close()
{
    ch_ai_use_msg.close();
}

void AiUseCount::usageWorker()
{
    while (ch_ai_use_msg.pop()) { }
}

} // namespace pellaro
