#pragma once

// BizNet requests against the local fake backend, through the public
// interface: the library is started, pointed at the fake and given a device
// identity (a serial report, answered by the fake's device information reply),
// and each request's events are collected under its tag.
#include "event_record.h"
#include "fake_backend.h"
#include "reply_sealer.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace pellaro::test {

inline const std::string kSign = "qwer";
inline const std::string kSerial = "01AB0C";
inline const std::string kToken = "tok-42";

// The library's registered callback and every request's callback record into
// one recorder; a request's events are told apart by their tag (msg2).
inline EventRecorder &netEvents()
{
    return callbackRecorder<18>();
}
inline constexpr CallbackFunc_T onNetEvent = recordEvent<18>;

inline std::vector<Event> eventsOfTag(const std::vector<Event> &events, int64_t tag)
{
    std::vector<Event> out;
    for (const auto &e : events)
        if (e.msg2 == tag)
            out.push_back(e);
    return out;
}

// The events of `tag` up to its final one (any event but progress), or what
// arrived within `bound`.
inline std::vector<Event> waitFinal(int64_t tag, std::chrono::milliseconds bound)
{
    netEvents().waitFor(
        [&](const std::vector<Event> &events) {
            const auto mine = eventsOfTag(events, tag);
            return !mine.empty() && mine.back().event != CB_EV_DOWNLOAD_UPDATE_ING;
        },
        bound);
    return eventsOfTag(netEvents().events(), tag);
}

inline std::string envelope(int code, const std::string &label)
{
    return "{\"errorcode\":" + std::to_string(code) + ",\"target\":\"" + label + "\"}";
}

class BackendRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        netEvents().take();
        BizInit(0);
        BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
        BizSetConfig("backendSign", kSign.c_str(), 0);
        BizSetConfig("replyKey", kReplyKey.c_str(), 0);
        BizSetConfig("machineId", "007", 0);
        BizSetConfig("netTimeoutMs", "", 3000);
        BizRegCallback(onNetEvent);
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
        ASSERT_TRUE(netEvents().waitForCount(CB_EV_REG_INFO_POST, 1, std::chrono::seconds(5)));
        baseline_ = backend.requests().size();
        netEvents().take();
    }

    // One request through BizNet; its events up to the final one.
    std::vector<Event> net(int64_t code, const std::string &param1, const std::string &param2 = {},
        std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        const int tag = ++tag_;
        BizNet(code, param1.c_str(), param2.c_str(), tag, onNetEvent);
        return waitFinal(tag, bound);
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
