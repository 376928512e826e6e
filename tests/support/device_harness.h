#pragma once

// The device-report and audio-path tests' pieces: the event recorder behind
// the C callback, report builders, virtual time, a scripted dictation
// connection and a started library that makes such connections.

#include "event_record.h"
#include "trace_capture.h"
#include "wait.h"

#include "backend/identity_store.h"
#include "core/clock.h"
#include "core/service.h"
#include "device/dictation_link.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace pellaro::test {

using namespace std::chrono_literals;

// Virtual time.  A timer fires once the clock has moved past its due time, on
// the thread that moves the clock; events it raises see the due time as now.
class ManualClock final : public Clock {
public:
    time_point now() const override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    bool callAfter(std::chrono::milliseconds delay, std::function<void()> fn) override
    {
        std::lock_guard lock(mutex_);
        if (down_)
            return false;
        timers_.emplace(now_ + delay, std::move(fn));
        return true;
    }
    void shutdown() override
    {
        std::lock_guard lock(mutex_);
        down_ = true;
        timers_.clear();
    }
    void advanceTo(time_point target)
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex_);
                auto first = timers_.begin();
                if (first == timers_.end() || first->first >= target)
                    break;
                now_ = first->first;
                fn = std::move(first->second);
                timers_.erase(first);
            }
            fn();
        }
        std::lock_guard lock(mutex_);
        now_ = target;
    }
    std::size_t pending() const
    {
        std::lock_guard lock(mutex_);
        return timers_.size();
    }

private:
    mutable std::mutex mutex_;
    time_point now_ {};
    std::multimap<time_point, std::function<void()>> timers_;
    bool down_ = false;
};

// The library's events through the C callback, in slot 0 of the kit.
inline EventRecorder &recorder()
{
    return callbackRecorder<0>();
}

inline void onEvent(int event, int64_t msg1, int64_t msg2, char *data)
{
    recordEvent<0>(event, msg1, msg2, data);
}

using Report = std::array<uint8_t, 64>;

// A report whose bytes from 0 on are `head`, zeros after.
inline Report report(std::initializer_list<uint8_t> head)
{
    Report r {};
    std::copy(head.begin(), head.end(), r.begin());
    return r;
}

// A key-and-status report of the USB receiver.
inline Report keyReport(uint8_t code, uint8_t b1 = 0, uint8_t b3 = 0, uint8_t b4 = 0)
{
    return report({ 0x0A, b1, 0x99, b3, b4, code });
}

// A microphone report carrying `frame` (57 bytes) from byte 4.
inline Report micReport(const std::vector<uint8_t> &frame)
{
    Report r {};
    std::copy_n(frame.begin(), std::min<std::size_t>(frame.size(), 57), r.begin() + 4);
    return r;
}

enum class Path { Usb, Ble };

// A transport handing one report over, as the real ones do: the USB reader
// passes every report to both USB entry points.
inline void feed(Path path, const Report &r, int length = 64)
{
    if (path == Path::Usb) {
        BizHidCmdData(r.data(), length);
        BizHidMicData(r.data(), length);
    } else {
        BizBleData(r.data(), length);
    }
}

inline CloudCredentials fullCredentials()
{
    CloudCredentials c;
    c.iat_apiKey = "iat-key";
    c.ots_apiKey = "ots-key";
    c.ocr_apiKey = "ocr-key";
    return c;
}

// A dictation connection under the test's control.  It follows the sending
// rules of the real one: nothing before the connection is up, then a first
// frame, continue frames, and after setClosing() closing frames only.
class FakeLink final : public DictationLink {
public:
    enum class Mode {
        Connect, // connects at once
        Hold, // stays in its handshake until allowConnect()
        Stubborn, // as Hold, but ignores a cancel and connects when allowed
        // As Hold, until someone asks whether it is open: it answers "no",
        // but its handshake completes (and is announced) before the answer
        // is out.
        Racing,
        Fail, // its handshake fails
    };
    struct Frame {
        int status = 0; // 0 first, 1 continue, 2 closing
        std::vector<uint8_t> audio;
    };

    FakeLink(Mode mode, EventFn events)
        : mode_(mode)
        , events_(std::move(events))
    {
    }

    void conn(PostCode post) override
    {
        {
            std::lock_guard lock(mutex_);
            post_ = post;
        }
        post(CB_EV_XUNFEI_IAT_CONN_ING);
        ++posted_;
        if (mode_ == Mode::Fail) {
            post(CB_EV_XUNFEI_IAT_CONN_ERR);
            ++posted_;
            return;
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return mode_ == Mode::Connect || allowed_ || raced_ || (ended_ && mode_ != Mode::Stubborn);
            });
            if (ended_ && mode_ != Mode::Stubborn)
                return;
            state_ = 0;
            connected_ = true;
            handshakeDone_ = true;
        }
        post(CB_EV_XUNFEI_IAT_CONN_OK);
        ++posted_;
        events_(CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "");
        std::unique_lock lock(mutex_);
        announced_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return ended_; });
        connected_ = false;
    }

    std::optional<std::string> sendPcmData(std::span<const uint8_t> chunk) override
    {
        std::unique_lock lock(mutex_);
        ++sendsHeld_;
        changed_.wait(lock, [&] { return !sendsBlocked_; });
        --sendsHeld_;
        switch (state_) {
        case 0:
            state_ = 1;
            sent_.push_back({ 0, { chunk.begin(), chunk.end() } });
            break;
        case 1:
            sent_.push_back({ 1, { chunk.begin(), chunk.end() } });
            break;
        case 2:
            sent_.push_back({ 2, {} });
            break;
        default:
            return std::nullopt;
        }
        changed_.notify_all();
        return std::nullopt;
    }

    void setClosing() override
    {
        std::lock_guard lock(mutex_);
        state_ = 2;
    }
    bool isConn() const override
    {
        std::unique_lock lock(mutex_);
        if (mode_ == Mode::Racing && !raced_ && !ended_) {
            raced_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return announced_; });
            return false;
        }
        return connected_ && !ended_;
    }
    void close() override { end(&closed_); }
    // The server ends the stream: its final result has come.
    void finish() { end(&finished_); }
    void cancel() override { end(&cancelled_); }

    void allowConnect()
    {
        std::lock_guard lock(mutex_);
        allowed_ = true;
        changed_.notify_all();
    }
    void blockSends(bool blocked)
    {
        std::lock_guard lock(mutex_);
        sendsBlocked_ = blocked;
        changed_.notify_all();
    }
    // Posts a code later, as a connection's worker would.
    void post(int32_t code)
    {
        PostCode p;
        {
            std::lock_guard lock(mutex_);
            p = post_;
        }
        if (p)
            p(code);
    }
    void report(int32_t event) { events_(event, 0, 0, ""); }

    std::vector<Frame> sent() const
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    std::vector<uint8_t> audio() const
    {
        std::lock_guard lock(mutex_);
        std::vector<uint8_t> all;
        for (const auto &f : sent_)
            all.insert(all.end(), f.audio.begin(), f.audio.end());
        return all;
    }
    // Sends waiting in the connection while sends are blocked.
    int sendsHeld() const
    {
        std::lock_guard lock(mutex_);
        return sendsHeld_;
    }
    bool closingSent() const
    {
        std::lock_guard lock(mutex_);
        return std::any_of(sent_.begin(), sent_.end(), [](const Frame &f) { return f.status == 2; });
    }
    // Codes its worker has put on the state queue so far.
    int posted() const { return posted_.load(); }
    bool handshakeDone() const
    {
        std::lock_guard lock(mutex_);
        return handshakeDone_;
    }
    bool cancelled() const
    {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    bool closed() const
    {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    void end(bool *flag)
    {
        std::lock_guard lock(mutex_);
        *flag = true;
        ended_ = true;
        state_ = -1;
        changed_.notify_all();
    }

    const Mode mode_;
    EventFn events_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    PostCode post_;
    int state_ = -1;
    bool connected_ = false;
    bool handshakeDone_ = false;
    mutable bool raced_ = false;
    bool announced_ = false;
    bool allowed_ = false;
    bool ended_ = false;
    bool closed_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    bool sendsBlocked_ = false;
    int sendsHeld_ = 0;
    std::vector<Frame> sent_;
    std::atomic<int> posted_ { 0 };
};

// A started library with the callback registered, traces captured, cloud
// credentials and coins present; the connections it makes are FakeLinks in the
// modes queued in `modes` (Connect when none is left).
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder().take();
        recorder().setClock(nullptr);
        capture = std::make_unique<TraceCapture>();
        {
            std::lock_guard lock(linksMutex);
            links.clear();
            infoRequests.clear();
        }
        BizInit(0);
        BizRegCallback(onEvent);
        service = Service::current();
        service->identity().setCredentials(fullCredentials());
        BizSetConfig("goldCoin", "", 1);
        service->devBiz().setDeviceInfoStarter([this](std::string serial, EventFn) {
            std::lock_guard lock(linksMutex);
            infoRequests.push_back(std::move(serial));
        });
        service->devBiz().pcmHelper.setLinkFactory([this](EventFn events) {
            std::lock_guard lock(linksMutex);
            FakeLink::Mode mode = FakeLink::Mode::Connect;
            if (!modes.empty()) {
                mode = modes.front();
                modes.erase(modes.begin());
            }
            links.push_back(std::make_shared<FakeLink>(mode, std::move(events)));
            return links.back();
        });
    }
    void TearDown() override
    {
        {
            std::lock_guard lock(linksMutex);
            for (auto &l : links)
                l->allowConnect();
        }
        BizFree();
        capture.reset();
        recorder().setClock(nullptr);
    }

    std::shared_ptr<FakeLink> link(std::size_t i)
    {
        std::lock_guard lock(linksMutex);
        return i < links.size() ? links[i] : nullptr;
    }
    std::size_t linkCount()
    {
        std::lock_guard lock(linksMutex);
        return links.size();
    }
    std::vector<std::string> requests()
    {
        std::lock_guard lock(linksMutex);
        return infoRequests;
    }
    // Waits until the audio path has taken every connection code posted so far.
    bool codesTaken()
    {
        return waitUntil([&] { return service->devBiz().pcmHelper.ch_state.size() == 0; });
    }
    // Waits until connection `i` has posted `codes` codes and the audio path
    // has taken them (2: connecting and then connected or failed).
    bool settled(std::size_t i, int codes = 2)
    {
        return waitUntil([&] { return link(i) && link(i)->posted() >= codes; }) && codesTaken();
    }

    std::shared_ptr<Service> service;
    std::unique_ptr<TraceCapture> capture;
    std::mutex linksMutex;
    std::vector<FakeLink::Mode> modes;
    std::vector<std::shared_ptr<FakeLink>> links;
    std::vector<std::string> infoRequests;
};

} // namespace pellaro::test
