#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <span>

class QMessageLogContext;

// Console logging: a Qt message handler that filters by level and writes one
// line per message, debug and info to stdout, the rest to stderr.
class Log {
public:
    // Installs the handler and prints a block of facts about the program and
    // the computer.  Empty `appName`: nothing happens.  A repeated call only
    // changes the level.  Levels: fatal 0, critical 1, warning 2, info 3, debug 4.
    static void setup(std::span<char *const> argv, const QString &appName, int level = 4);

    // The operating system's name and version.
    static QString prettyProductInfoWrapper();

    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // One line as the handler writes it, without the line feed.
    static QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
        const QDateTime &now, qint64 threadId);

    // Whether the handler writes a message of this type and text at the
    // configured level.
    static bool accepts(QtMsgType type, const QString &message);

    static int level();
};
