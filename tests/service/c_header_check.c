/* The public header must compile as plain C. */
#include <pellaro/biz.h>

static void on_event(int event, int64_t msg1, int64_t msg2, char *data)
{
    (void)event;
    (void)msg1;
    (void)msg2;
    (void)data;
}

int pellaro_c_header_check(void);
/* Declared just before its definition so a missing-prototype warning has no cause; returns 0 when
   CB_EV_REFRESH_USERBLOCKS is 10068. */
int pellaro_c_header_check(void)
{
    CallbackFunc_T cb = on_event;
    enum BizCodes code = CB_EV_REFRESH_USERBLOCKS;
    void (*ocr_run)(const char *, int64_t) = BizOcrRun;
    (void)cb;
    (void)ocr_run;
    return (int)code - 10068;
}
