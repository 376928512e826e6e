#pragma once

#include "hub/hub_dependencies.h"
#include "hub_rig.h"
#include "reply_sealer.h"

#include <memory>
#include <string>

class BizDelegate;

// The hub on the real service library, for the tests that run the real stack
// (the library, the hub and local peers): the library started as the program
// starts it (BizInit, not in debug mode) and, for a test with the local
// backend, pointed there with the values that backend expects; the hub on the
// real library link, over the parts the test hands in and the hub tests'
// fakes for the rest (HubRig); and at the end the program's shutdown order,
// the hub's freeBiz before BizFree.  One at a time: the library is the
// process's.
class RealHubRig {
public:
    // What the library needs to talk to a backend, with the values the
    // tests' backend expects.
    struct Backend {
        std::string baseUrl;
        std::string sign = "qwer";
        std::string replyKey = pellaro::test::kReplyKey;
        std::string machineId = "007";
        // The bound of a whole exchange; 0 keeps the library's default.
        int netTimeoutMs = 0;
    };

    // Starts the library.
    RealHubRig();
    // Starts the library and points it at `backend`.
    explicit RealHubRig(const Backend &backend);
    // The shutdown, unless stop() ran; then the hub goes.
    ~RealHubRig();
    RealHubRig(const RealHubRig &) = delete;
    RealHubRig &operator=(const RealHubRig &) = delete;

    // Points the running library at `backend`.
    static void pointAt(const Backend &backend);

    // Makes the hub on the real library, with `parts` and `time` as
    // HubRig(HubDependencies, HubRig::Time) takes them.  Once.
    HubRig &start(HubDependencies parts = {}, HubRig::Time time = HubRig::Time::Virtual);

    // The program's shutdown: the hub's freeBiz (when there is a hub), then
    // BizFree.  The hub object stays until the rig goes, so that an engine
    // that still holds it can go first.
    void stop();

    // The hub and its rig, once start() ran.
    BizDelegate *hub() const;
    HubRig &rig() const;

private:
    std::unique_ptr<HubRig> rig_;
    bool running_ = true;
};
