#pragma once

// The program's Qt messages (warnings included), kept from install() on for
// a test's checks (X errors, binding loops) and still handed to the handler
// that was there before.

#include <QString>
#include <QStringList>

namespace message_log {

// Starts keeping them; a second call changes nothing.
void install();
// The messages kept so far that contain `text`.
QStringList containing(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace message_log
