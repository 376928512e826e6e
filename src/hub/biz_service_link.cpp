/*
 * Implements ServiceLink by handing each call, with its arguments unchanged, to the matching Biz*
 * function of the service library. No state is kept here, so any call-order rules are the
 * library's own.
 */
#include "hub/biz_service_link.h"

void BizServiceLink::regCallback(CallbackFunc_T callback)
{
    BizRegCallback(callback);
}

void BizServiceLink::setConfig(const char *key, const char *text, int number)
{
    BizSetConfig(key, text, number);
}

void BizServiceLink::net(
    int64_t code, const char *param1, const char *param2, int funcId, CallbackFunc_T callback)
{
    BizNet(code, param1, param2, funcId, callback);
}

void BizServiceLink::setDpi(const char *dpi)
{
    BizSetDpi(dpi);
}

void BizServiceLink::ocr(const char *imageBase64, int64_t run)
{
    BizOcrRun(imageBase64, run);
}

void BizServiceLink::useInc(const char *type, const char *json)
{
    BizUseInc(type, json);
}

void BizServiceLink::free()
{
    BizFree();
}
