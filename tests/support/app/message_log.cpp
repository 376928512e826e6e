/*
 * Collects every Qt message in a list guarded by one mutex from install() on, forwarding each to
 * the handler it replaced; containing() filters that list under the same lock.
 */
#include "message_log.h"

#include <QMutex>
#include <QMutexLocker>

namespace message_log {
namespace {

QMutex mutex;
QStringList messages;
QtMessageHandler previous = nullptr;
bool installed = false;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&mutex);
        messages << text;
    }
    // Forwarding runs only after the lock has been released.
    if (previous)
        previous(type, context, text);
}

} // namespace

void install()
{
    QMutexLocker lock(&mutex);
    if (installed)
        return;
    installed = true;
    previous = qInstallMessageHandler(keep);
}

QStringList containing(const QString &text, Qt::CaseSensitivity cs)
{
    QMutexLocker lock(&mutex);
    return messages.filter(text, cs);
}

} // namespace message_log
