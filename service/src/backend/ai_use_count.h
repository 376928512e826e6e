#pragma once

#include "backend/identity_store.h"
#include "backend/net_helper.h"
#include "core/bounded_queue.h"
#include "core/delivery.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// One recorded use of a voice or translation feature.
struct VoiceDataItem {
    int64_t Duration = 0; // "duration"
    std::string Key; // "key"
};

// The usage worker's records since the last accepted submission, one list
// per kind of use.  Each list holds at most kMaxItems: while submissions keep
// failing, later uses are dropped (with one warning per list) instead of
// growing without end.
class UsageLists {
public:
    static constexpr std::size_t kMaxItems = 10000;

    // Records a message as its kind says; a message of an unknown kind changes nothing.
    void record(const ChanMsg &msg);
    bool empty() const;
    void clear();

    const std::vector<VoiceDataItem> &voiceWords() const { return voiceWords_; }
    const std::vector<VoiceDataItem> &voiceTrans() const { return voiceTrans_; }
    const std::vector<VoiceDataItem> &voiceSearch() const { return voiceSearch_; }
    const std::vector<VoiceDataItem> &ocrTrans() const { return ocrTrans_; }
    const std::vector<VoiceDataItem> &selectionTrans() const { return selectionTrans_; }
    const std::vector<VisitAppItem> &visitApps() const { return visitApps_; }

private:
    template <typename Item> void append(std::vector<Item> &list, std::size_t which, Item item);

    std::vector<VoiceDataItem> voiceWords_, voiceTrans_, voiceSearch_, ocrTrans_, selectionTrans_;
    std::vector<VisitAppItem> visitApps_;
    std::array<bool, 6> warned_ {}; // one warning per full list until it is emptied
};

// The submission body: the identity, the counts and the six lists, members in
// the backend's order, no white space.
std::string postParams(std::string_view deviceId, std::string_view userToken, const UsageLists &lists);

// The usage counter: a queue of usage messages and the worker that takes them,
// submits them every 120 s and, while the cloud credentials are missing,
// retries the device information request every 20 s.
class AiUseCount {
public:
    static constexpr std::size_t kQueueSize = 10;
    // How long a producer waits while the queue is full: the GUI thread
    // (BizUseInc) briefly, the library's workers longer.  Then the record is
    // dropped with a warning.
    static constexpr std::chrono::milliseconds kGuiWait { 100 };
    static constexpr std::chrono::milliseconds kWorkerWait { 2000 };

    struct Periods {
        std::chrono::milliseconds retry { 20000 }; // device information retry
        std::chrono::milliseconds submit { 120000 }; // usage submission
    };

    // What the worker reads from, and does through, the rest of the library.
    struct Hooks {
        std::function<bool()> debug; // debug mode: no submissions
        std::function<BackendIdentity()> identity;
        std::function<bool()> authAnswered;
        std::function<bool()> credentialsPresent;
        std::function<std::string()> deviceSerial;
        std::function<bool()> networkUp; // the network probe
        std::function<void(std::string serial, EventFn cb)> startDeviceInfo; // on a worker of its own
        std::function<NetReply(const std::string &body)> post; // to "submit_userConsumedAI"
    };

    explicit AiUseCount(WorkerGroup &workers);

    // Both before start().
    Hooks &hooks() { return hooks_; }
    void setPeriods(Periods periods) { periods_ = periods; }

    void start();
    void close();

    // A producer's put: waits at most `bound` while the queue is full.  False
    // (the record dropped, with a warning) when it is still full or closed.
    bool post(ChanMsg msg, std::chrono::milliseconds bound);

    // Sends one submission body.  True when the reply carried both coin
    // balances; they went out as event 10040 with the reply.
    bool SubmitUserConsumedAI(const std::string &body);

    BoundedQueue<ChanMsg> ch_ai_use_msg { kQueueSize };
    EventSlot cb;

private:
    void usageWorker();
    void submissionTick(UsageLists &lists);
    // True once it has started the device information request.
    bool retryTick();

    WorkerGroup &workers_;
    Hooks hooks_;
    Periods periods_;
};

} // namespace pellaro
