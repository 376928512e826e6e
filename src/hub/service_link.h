#pragma once

#include <pellaro/biz.h>

#include <cstdint>

// The service library's entry points that the hub uses.  The hub reaches the
// library only through this, so that its tests can run without the library.
class ServiceLink {
public:
    virtual ~ServiceLink() = default;

    virtual void regCallback(CallbackFunc_T callback) = 0;
    virtual void setConfig(const char *key, const char *text, int number) = 0;
    virtual void net(
        int64_t code, const char *param1, const char *param2, int funcId, CallbackFunc_T callback)
        = 0;
    virtual void setDpi(const char *dpi) = 0;
    // One recognition; its events carry `run` in msg2.
    virtual void ocr(const char *imageBase64, int64_t run) = 0;
    virtual void useInc(const char *type, const char *json) = 0;
    virtual void free() = 0;
};
