#pragma once

namespace pellaro {

class AppConfig;
class IdentityStore;
class StopSignal;

// What a backend request reaches of the library that runs it: the
// configuration (peer, keys, time-outs), the identity it speaks for, and the
// library's stop, which cuts its exchange short.
struct BackendContext {
    AppConfig &config;
    IdentityStore &identity;
    StopSignal &stop;
};

} // namespace pellaro
