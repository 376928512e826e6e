/*
 * Stamps notices with strictly increasing times.
 */
#include "hub/notices.h"

#include <utility>

NoticeStamps::NoticeStamps(Clock now)
    : now_(std::move(now))
{
}

QVariantMap NoticeStamps::notice(int event, QVariantMap fields)
{
    qint64 stamp = now_();
    // If the clock reads 500 twice, the stamps are 500 and then 501.
    if (last_ && stamp <= *last_)
        stamp = *last_ + 1;
    last_ = stamp;
    fields.insert(QStringLiteral("event"), event);
    fields.insert(QStringLiteral("t"), stamp);
    return fields;
}
