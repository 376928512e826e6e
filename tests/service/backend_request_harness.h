#pragma once

// BizNet requests against the local fake backend, through the public
// interface: the library is started, pointed at the fake and given a device
// identity (a serial report, answered by the fake's device information reply),
// and each request's events are collected under its tag.
#include "fake_backend.h"
#include "reply_sealer.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace pellaro::test {

inline const std::string kReplyKey = "K7Q2M9X4B1N8C3V6Z0L5J2H7G4F1D8S3";
inline const std::string kSign = "qwer";
inline const std::string kSerial = "01AB0C";
inline const std::string kToken = "tok-42";

struct NetEvent {
    int event;
    int64_t msg1;
    int64_t msg2;
    std::string data;
    bool operator==(const NetEvent &) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const NetEvent &e)
{
    return os << "(" << e.event << ", " << e.msg1 << ", " << e.msg2 << ", " << e.data << ")";
}

// Every event the library delivered, per tag (msg2) of the request.
class NetEvents {
public:
    static NetEvents &instance()
    {
        static NetEvents events;
        return events;
    }
    static void onEvent(int event, int64_t msg1, int64_t msg2, char *data)
    {
        instance().add({ event, msg1, msg2, data == nullptr ? std::string() : std::string(data) });
    }
    void add(NetEvent e)
    {
        std::lock_guard lock(mutex_);
        byTag_[e.msg2].push_back(std::move(e));
        changed_.notify_all();
    }
    // The events of `tag` up to its final one (any event but progress), or
    // what arrived within `bound`.
    std::vector<NetEvent> waitFinal(int64_t tag, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] {
            const auto &list = byTag_[tag];
            return !list.empty() && list.back().event != CB_EV_DOWNLOAD_UPDATE_ING;
        });
        return byTag_[tag];
    }
    // The events of `tag` once one of them is `event`, or what arrived within `bound`.
    std::vector<NetEvent> waitEvent(int64_t tag, int event, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] {
            for (const auto &e : byTag_[tag])
                if (e.event == event)
                    return true;
            return false;
        });
        return byTag_[tag];
    }
    std::vector<NetEvent> take(int64_t tag)
    {
        std::lock_guard lock(mutex_);
        return std::exchange(byTag_[tag], {});
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        byTag_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int64_t, std::vector<NetEvent>> byTag_;
};

inline std::string envelope(int code, const std::string &label)
{
    return "{\"errorcode\":" + std::to_string(code) + ",\"target\":\"" + label + "\"}";
}

class BackendRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetEvents::instance().clear();
        BizInit(0);
        BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
        BizSetConfig("backendSign", kSign.c_str(), 0);
        BizSetConfig("replyKey", kReplyKey.c_str(), 0);
        BizSetConfig("machineId", "007", 0);
        BizSetConfig("netTimeoutMs", "", 3000);
        BizRegCallback(NetEvents::onEvent);
        authorise();
    }
    void TearDown() override
    {
        backend.release();
        BizFree();
    }

    // The device information reply makes kSerial the authorised device with
    // kToken as its user.
    void authorise()
    {
        backend.script({ 200,
            R"({"errorcode":0,"registerInfo":")"
                + sealField(R"({"userToken":")" + kToken + R"("})", kReplyKey) + "\"}" });
        const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
        BizHidCmdData(serial, 64);
        const auto events = NetEvents::instance().waitEvent(0, CB_EV_REG_INFO_POST, std::chrono::seconds(5));
        ASSERT_FALSE(events.empty());
        ASSERT_EQ(events.back().event, CB_EV_REG_INFO_POST);
        baseline_ = backend.requests().size();
        NetEvents::instance().take(0);
    }

    // One request through BizNet; its events up to the final one.
    std::vector<NetEvent> net(int64_t code, const std::string &param1, const std::string &param2 = {},
        std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        const int tag = ++tag_;
        BizNet(code, param1.c_str(), param2.c_str(), tag, NetEvents::onEvent);
        return NetEvents::instance().waitFinal(tag, bound);
    }
    int lastTag() const { return tag_; }

    // The requests that reached the fake after the identity was set up.
    std::vector<FakeBackend::Recorded> sent() const
    {
        auto all = backend.requests();
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(baseline_));
        return all;
    }

    FakeBackend backend;

private:
    std::size_t baseline_ = 0;
    int tag_ = 1000;
};

} // namespace pellaro::test
