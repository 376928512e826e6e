/*
 * Records each library call as a "service.<call> args" line in the shared log and runs nothing.
 * The callback from regCallback, the callback from the latest net call, and the last OCR image and
 * run are kept in public fields. A test can then call back into the hub as the library would.
 */
#include "fake_service_link.h"

FakeServiceLink::FakeServiceLink(std::shared_ptr<HubLog> log)
    : log_(std::move(log))
{
}

void FakeServiceLink::regCallback(CallbackFunc_T callback)
{
    // Kept so a test can call the hub's registered callback itself.
    registered = callback;
    log_->add(QStringLiteral("service.regCallback"));
}

void FakeServiceLink::setConfig(const char *key, const char *text, int number)
{
    log_->add(QStringLiteral("service.setConfig %1 %2 %3")
                  .arg(QString::fromUtf8(key), QString::fromUtf8(text))
                  .arg(number));
}

void FakeServiceLink::net(
    int64_t code, const char *param1, const char *param2, int funcId, CallbackFunc_T callback)
{
    // Only the latest net call's callback is kept; each net call overwrites the previous one.
    lastNetCallback = callback;
    log_->add(QStringLiteral("service.net %1 %2 %3 %4")
                  .arg(code)
                  .arg(QString::fromUtf8(param1), QString::fromUtf8(param2))
                  .arg(funcId));
}

void FakeServiceLink::setDpi(const char *dpi)
{
    log_->add(QStringLiteral("service.setDpi %1").arg(QString::fromUtf8(dpi)));
}

void FakeServiceLink::ocr(const char *imageBase64, int64_t run)
{
    // The whole base64 text is kept for the test, while the log line records only its byte count.
    lastOcrImage = QByteArray(imageBase64);
    lastOcrRun = run;
    log_->add(QStringLiteral("service.ocr %1 bytes").arg(lastOcrImage.size()));
}

void FakeServiceLink::useInc(const char *type, const char *json)
{
    log_->add(QStringLiteral("service.useInc %1 %2").arg(QString::fromUtf8(type), QString::fromUtf8(json)));
}

void FakeServiceLink::free()
{
    log_->add(QStringLiteral("service.free"));
}
