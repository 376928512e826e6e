/*
 * Maps request tags to live NetworkCB objects and turns each tagged reply into error, downloading
 * or success on that object. An entry is dropped when its object is destroyed.
 */
#include "hub/reply_router.h"

#include "hub/network_cb.h"

#include <pellaro/biz.h>

#include <QDebug>

#include <limits>

namespace {

// Reply events that a request's callback object receives as success(text).
bool isSuccessReply(int event)
{
    switch (event) {
    case CB_EV_XUNFEI_HUACI_OTS_FINISH:
    case CB_EV_MY_FAVORAI_POST:
    case CB_EV_SYS_RECOMM_AI_POST:
    case CB_EV_USER_REG_POST:
    case CB_EV_GET_USER_INFO_POST:
    case CB_EV_LOGOUT_USER_INFO_POST:
    case CB_EV_LOGIN_BY_NAME_POST:
    case CB_EV_LOGIN_BY_PHONE_POST:
    case CB_EV_CHECK_VERSION_POST:
    case CB_EV_DOWNLOAD_UPDATE_GET:
    case CB_EV_USER_PRIZE_GET:
    case CB_EV_SMS_IMAGE_CAPTCHA_GET:
    case CB_EV_SEND_SMS_POST:
    case CB_EV_NEW_MYFAVOR_POST:
    case CB_EV_DEL_MYFAVOR_POST:
    case CB_EV_ADD_MYFAVOR_POST:
    case CB_EV_VIDEO_LIST_POST:
    case CB_EV_COURSE_RES_POST:
    case CB_EV_LEARNING_TOOLS_POST:
    case CB_EV_GET_TASKINFO_POST:
    case CB_EV_JOIN_TASKINFO_POST:
    case CB_EV_GET_USERBLOCKS_POST:
    case CB_EV_URL_PARAMS_MD5_SIGN:
        return true;
    default:
        return false;
    }
}

} // namespace

ReplyRouter::ReplyRouter(QObject *context)
    : context_(context)
{
}

int ReplyRouter::track(NetworkCB *cb)
{
    if (cb == nullptr)
        return 0;
    const int tag = cb->Id();
    // Tracking the same object again adds no second destroyed connection.
    const QPointer<NetworkCB> known = pending_.value(tag);
    if (known != cb) {
        pending_.insert(tag, cb);
        // The removal runs through context_ and is disconnected when context_ dies. Since it
        // captures this, the router must live at least as long as context_.
        QObject::connect(cb, &QObject::destroyed, context_, [this, tag] { pending_.remove(tag); });
    }
    return tag;
}

bool ReplyRouter::route(int event, int64_t msg1, int64_t msg2, const QString &text)
{
    NetworkCB *cb = nullptr;
    // Tags outside 1..INT_MAX find nothing and go to the dispatcher. These include 0 for requests
    // without an object and negative values.
    if (msg2 >= 1 && msg2 <= std::numeric_limits<int>::max())
        cb = pending_.value(static_cast<int>(msg2)).data();
    if (cb == nullptr)
        return false;
    if (event == CB_EV_ERRROR) {
        emit cb->error(text);
    } else if (event == CB_EV_DOWNLOAD_UPDATE_ING) {
        // Download progress comes in msg1, narrowed to int.
        emit cb->downloading(static_cast<int>(msg1));
    } else if (isSuccessReply(event)) {
        emit cb->success(text);
    } else {
        // Any other event with a live tag is logged and still left to the dispatcher.
        qWarning() << "-----------不应该走这里，需优化" << event;
        return false;
    }
    return true;
}
