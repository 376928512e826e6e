/*
 * Flat C interface of the Pellaro service library.
 *
 * Everything the application asks of the library goes through these functions;
 * everything the library reports comes back through one event callback.  Every
 * function copies its input before it returns, so the caller may free or reuse
 * its buffers at once.  A null text pointer is taken as an empty text.
 *
 * Usable from C and C++.
 */
#ifndef PELLARO_BIZ_H
#define PELLARO_BIZ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Event callback: (event, msg1, msg2, data).  `data` is a NUL-terminated UTF-8
 * text owned by the library and valid only during the call.  The callback runs
 * on whichever library thread produced the event, possibly on several at once.
 * 64-bit values are int64_t so that callers on every platform agree on the type.
 */
typedef void (*CallbackFunc_T)(int event, int64_t msg1, int64_t msg2, char *data);

/*
 * The event and request-kind numbering.  Its source is the constant list
 * service/biz_def; a test keeps this table equal to it.
 */
#define PELLARO_BIZ_CODES(X)                                                                                 \
    X(CB_EV_ERRROR, 9999)                                                                                    \
    X(CB_EV_DEV_MODE, 10000)                                                                                 \
    X(CB_EV_HID_MODE, 10001)                                                                                 \
    X(CB_EV_BLE_MODE, 10002)                                                                                 \
    X(CB_EV_USB_MODE, 10003)                                                                                 \
    X(CB_EV_HID_DEV_NOT_FIND, 10004)                                                                         \
    X(CB_EV_HID_DEV_FIND, 10005)                                                                             \
    X(CB_EV_HID_DEV_NOT_CONN, 10006)                                                                         \
    X(CB_EV_HID_DEV_CONN, 10007)                                                                             \
    X(CB_EV_BLE_DEV_NOT_FIND, 10008)                                                                         \
    X(CB_EV_BLE_DEV_FIND, 10009)                                                                             \
    X(CB_EV_BLE_DEV_NOT_CONN, 10010)                                                                         \
    X(CB_EV_BLE_DEV_CONN, 10011)                                                                             \
    X(CB_EV_HEARTBEAT, 10012)                                                                                \
    X(CB_EV_SN, 10013)                                                                                       \
    X(CB_EV_FIRMWARE_VER, 10014)                                                                             \
    X(CB_EV_HID_WAKEUP, 10015)                                                                               \
    X(CB_EV_KEY_AI_DOWN, 10016)                                                                              \
    X(CB_EV_KEY_AI_DOUBLE_CLICK, 10017)                                                                      \
    X(CB_EV_KEY_AI_LONG_DOWN, 10018)                                                                         \
    X(CB_EV_KEY_AI_LONG_UP, 10019)                                                                           \
    X(CB_EV_PCM_VOLUME, 10020)                                                                               \
    X(CB_EV_DANGGOU_CONN_STATE, 10021)                                                                       \
    X(CB_EV_HID_DEV_CONN_FINISH, 10022)                                                                      \
    X(CB_EV_XUNFEI_IAT_DATA_CONTINUE, 10023)                                                                 \
    X(CB_EV_XUNFEI_IAT_DATA_FINISH, 10024)                                                                   \
    X(CB_EV_XUNFEI_IAT_CONN_ERR, 10025)                                                                      \
    X(CB_EV_XUNFEI_IAT_CONN_ING, 10026)                                                                      \
    X(CB_EV_XUNFEI_IAT_BUFF_SIZE, 10027)                                                                     \
    X(CB_EV_XUNFEI_IAT_CONN_OK, 10028)                                                                       \
    X(CB_EV_XUNFEI_IAT_SEND_ERROR, 10029)                                                                    \
    X(CB_EV_XUNFEI_IAT_OTS_FINISH, 10030)                                                                    \
    X(CB_EV_XUNFEI_HUACI_OTS_FINISH, 10031)                                                                  \
    X(CB_EV_VOICE_SEARCH, 10032)                                                                             \
    X(CB_EV_XUNFEI_OCR_FINISH, 10033)                                                                        \
    X(CB_EV_XUNFEI_OCR_OTS_FINISH, 10034)                                                                    \
    X(CB_EV_NET_POST, 10035)                                                                                 \
    X(CB_EV_NET_GET, 10036)                                                                                  \
    X(CB_EV_REG_INFO_POST, 10037)                                                                            \
    X(CB_EV_MY_FAVORAI_POST, 10038)                                                                          \
    X(CB_EV_SYS_RECOMM_AI_POST, 10039)                                                                       \
    X(CB_EV_SUBMIT_USER_CONSUMED_AI_POST, 10040)                                                             \
    X(CB_EV_USER_REG_POST, 10041)                                                                            \
    X(CB_EV_GET_USER_INFO_POST, 10042)                                                                       \
    X(CB_EV_LOGOUT_USER_INFO_POST, 10043)                                                                    \
    X(CB_EV_LOGIN_BY_NAME_POST, 10044)                                                                       \
    X(CB_EV_LOGIN_BY_PHONE_POST, 10045)                                                                      \
    X(CB_EV_CHECK_VERSION_POST, 10046)                                                                       \
    X(CB_EV_DOWNLOAD_UPDATE_ING, 10047)                                                                      \
    X(CB_EV_DOWNLOAD_UPDATE_GET, 10048)                                                                      \
    X(CB_EV_USER_PRIZE_GET, 10049)                                                                           \
    X(CB_EV_SMS_IMAGE_CAPTCHA_GET, 10050)                                                                    \
    X(CB_EV_SEND_SMS_POST, 10051)                                                                            \
    X(CB_EV_NEW_MYFAVOR_POST, 10052)                                                                         \
    X(CB_EV_DEL_MYFAVOR_POST, 10053)                                                                         \
    X(CB_EV_ADD_MYFAVOR_POST, 10054)                                                                         \
    X(CB_EV_VIDEO_LIST_POST, 10055)                                                                          \
    X(CB_EV_COURSE_RES_POST, 10056)                                                                          \
    X(CB_EV_LEARNING_TOOLS_POST, 10057)                                                                      \
    X(CB_EV_GET_TASKINFO_POST, 10058)                                                                        \
    X(CB_EV_JOIN_TASKINFO_POST, 10059)                                                                       \
    X(CB_EV_GET_USERBLOCKS_POST, 10060)                                                                      \
    X(CB_EV_NET_CHECK, 10061)                                                                                \
    X(CB_EV_RESERVED_10062, 10062)                                                                           \
    X(CB_EV_AUTO_BOOT, 10063)                                                                                \
    X(CB_EV_NEED_LOGIN, 10064)                                                                               \
    X(CB_EV_COIN_NOT_ENOUGH, 10065)                                                                          \
    X(CB_EV_SET_MOUSE_DPI, 10066)                                                                            \
    X(CB_EV_URL_PARAMS_MD5_SIGN, 10067)                                                                      \
    X(CB_EV_REFRESH_USERBLOCKS, 10068)

enum BizCodes {
#define PELLARO_BIZ_ENUM_ENTRY(name, value) name = value,
    PELLARO_BIZ_CODES(PELLARO_BIZ_ENUM_ENTRY)
#undef PELLARO_BIZ_ENUM_ENTRY
        BIZ_CODES_FIRST
    = CB_EV_ERRROR,
    BIZ_CODES_LAST = CB_EV_REFRESH_USERBLOCKS
};

/* Starts the library; `debug` > 0 enables the debug-only traces. */
void BizInit(int debug);
/* Stops the library: closes its queues and waits (boundedly) for its workers. */
void BizFree(void);
/* Registers the event callback, replacing an earlier one. */
void BizRegCallback(CallbackFunc_T callback);
/* Starts recognition of a screenshot given as base64 text of a PNG image. */
void BizOcr(const char *image_base64);
/*
 * As BizOcr, for one run of the caller's: every event of this recognition
 * (CB_EV_XUNFEI_OCR_FINISH, CB_EV_XUNFEI_OCR_OTS_FINISH, CB_EV_COIN_NOT_ENOUGH)
 * carries `run` in msg2, so that a caller with several recognitions under way
 * can tell whose answer arrived.  BizOcr(image) is BizOcrRun(image, 0).
 */
void BizOcrRun(const char *image_base64, int64_t run);
/* Device reports: a buffer and its length; up to 64 bytes are copied. */
void BizHidCmdData(const unsigned char *report, int length);
void BizHidMicData(const unsigned char *report, int length);
void BizBleData(const unsigned char *report, int length);
/* Sets one configuration key: text keys take `text`, number keys `number`. */
void BizSetConfig(const char *key, const char *text, int number);
/* Starts one request of kind `code`; its replies go to `callback` with msg2 = func_id. */
void BizNet(int64_t code, const char *param1, const char *param2, int func_id, CallbackFunc_T callback);
/* Records a usage message, e.g. ("visit_app", "{\"appID\":1,...}"). */
void BizUseInc(const char *type, const char *json);
/* Reports a DPI level (1-based, decimal text) to the telemetry link. */
void BizSetDpi(const char *dpi);

#ifdef __cplusplus
}
#endif

#endif /* PELLARO_BIZ_H */
