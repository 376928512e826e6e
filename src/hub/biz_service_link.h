/*
 * Declares the ServiceLink whose overrides each map one-to-one onto a service library function. It
 * has no data members, so it carries no state between calls.
 */
#pragma once

#include "hub/service_link.h"

// The real service library behind the hub.
class BizServiceLink final : public ServiceLink {
public:
    void regCallback(CallbackFunc_T callback) override;
    void setConfig(const char *key, const char *text, int number) override;
    void net(
        int64_t code, const char *param1, const char *param2, int funcId, CallbackFunc_T callback) override;
    void setDpi(const char *dpi) override;
    void ocr(const char *imageBase64, int64_t run) override;
    void useInc(const char *type, const char *json) override;
    void free() override;
};
