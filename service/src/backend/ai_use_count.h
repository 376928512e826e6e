#pragma once

#include "core/bounded_queue.h"
#include "core/delivery.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace pellaro {

class WorkerGroup;

// An application opened from the garden page.
struct VisitAppItem {
    int64_t AppID = 0; // "appID"
    int64_t AppSource = 0; // "appSource"
    int64_t Duration = 0; // "duration"
};

struct AiUseData {
    std::string Key;
    int64_t Duration = 0;
    VisitAppItem Vai;
};

// One usage message: kind 1 voice typing, 2 voice translation, 3 voice search,
// 4 OCR translation, 5 word-selection translation, 6 visited application.
struct ChanMsg {
    int ID = 0;
    AiUseData AUData;
};

// The usage counter: a queue of usage messages and the worker that takes them.
class AiUseCount {
public:
    static constexpr std::size_t kQueueSize = 10;

    explicit AiUseCount(WorkerGroup &workers);

    // What the worker does with each message it takes, in queue order, on
    // its own thread.  Until the usage submission exists the messages are
    // dropped; tests watch them here.
    using Consumer = std::function<void(ChanMsg)>;
    void setConsumer(Consumer consumer);

    void start();
    void close();

    BoundedQueue<ChanMsg> ch_ai_use_msg { kQueueSize };
    EventSlot cb;

private:
    void usageWorker();

    WorkerGroup &workers_;
    std::mutex consumerMutex_;
    Consumer consumer_;
};

} // namespace pellaro
