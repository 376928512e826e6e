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

void AiUseCount::setConsumer(Consumer consumer)
{
    std::lock_guard lock(consumerMutex_);
    consumer_ = std::move(consumer);
}

void AiUseCount::usageWorker()
{
    while (auto msg = ch_ai_use_msg.pop()) {
        Consumer consumer;
        {
            std::lock_guard lock(consumerMutex_);
            consumer = consumer_;
        }
        if (consumer)
            consumer(std::move(*msg));
    }
}

} // namespace pellaro
