#pragma once

#include "hub/service_link.h"
#include "hub_log.h"

#include <QByteArray>

#include <memory>

// The library as the hub's tests see it: every call logged, nothing run.
class FakeServiceLink final : public ServiceLink {
public:
    explicit FakeServiceLink(std::shared_ptr<HubLog> log);

    void regCallback(CallbackFunc_T callback) override;
    void setConfig(const char *key, const char *text, int number) override;
    void net(
        int64_t code, const char *param1, const char *param2, int funcId, CallbackFunc_T callback) override;
    void setDpi(const char *dpi) override;
    void ocr(const char *imageBase64, int64_t run) override;
    void useInc(const char *type, const char *json) override;

    // Arguments of the latest ocr call; each later call replaces them.
    QByteArray lastOcrImage;
    int64_t lastOcrRun = 0;
    void free() override;

    // Null until regCallback or net is first called.
    CallbackFunc_T registered = nullptr;
    CallbackFunc_T lastNetCallback = nullptr;

private:
    std::shared_ptr<HubLog> log_;
};
