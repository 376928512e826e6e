/*
 * Drives real pointer and keyboard input through the xdotool program and reads a window's place
 * and map state back from the text that xwininfo prints. Every input function builds an xdotool
 * argument list and ends in xdotool(). That call either blocks in QProcess::execute or polls the
 * process while QTest::qWaitFor turns the event loop. The drag helpers put a whole gesture into
 * one xdotool command line, so its pauses are timed by xdotool rather than by the test. Qt
 * positions are scaled into device pixels only in clickAt(); the other functions pass their
 * positions to the X server unchanged.
 */
#include "x11_input.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

namespace x11_input {

namespace {

// How long a tool may take on a loaded machine while the event loop turns.
constexpr int kServeBoundMs = 10000;
// The jumps of dragByJumps().
constexpr int kJumps = 4;
// One step of dragRight(), in pixels.
constexpr int kRightStep = 120;

QString seconds(std::chrono::milliseconds duration)
{
    // xdotool's sleep takes seconds as a decimal number, so 250 ms becomes "0.25".
    return QString::number(std::chrono::duration<double>(duration).count());
}

// What xwininfo tells of one window, or nothing when it does not know it.
QString xwininfo(QWindow *window)
{
    // Without a native handle there is no X window id to ask about; the empty answer makes
    // geometry() return an empty rectangle and viewable() return false.
    if (!window || !window->handle())
        return {};
    QProcess process;
    process.start(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window->winId()) });
    // A tool that fails to start, crashes or exits non-zero gives the same empty answer as a
    // window the server does not know.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int xwininfoField(const QString &info, const QString &field)
{
    // Matches a line such as "  Width: 640" anywhere in the output, with the field name escaped so
    // it matches literally; a missing field yields 0, since a failed match captures an empty
    // string and its toInt() is 0.
    const QRegularExpression line(
        QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    return line.match(info).captured(1).toInt();
}

} // namespace

bool xdotool(const QStringList &args, Loop loop)
{
    // The event loop does not run during execute(); it returns a negative value when the tool
    // cannot start or crashes, so only exit code 0 counts as success.
    if (loop == Loop::Block)
        return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    if (!process.waitForStarted())
        return false;
    // qWaitFor processes events between checks; past kServeBoundMs it returns false even though
    // the tool may still be running.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kServeBoundMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool script(const QString &commands, Loop loop)
{
    // No argument can hold a space this way; runs of spaces produce no empty arguments.
    return xdotool(commands.split(QLatin1Char(' '), Qt::SkipEmptyParts), loop);
}

bool move(QPoint at)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
}

bool click(QPoint at, int button)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
        QStringLiteral("click"), QString::number(button) });
}

bool key(const QString &keys)
{
    return xdotool({ QStringLiteral("key"), keys });
}

bool keyClearingModifiers(const QString &keys)
{
    return xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
}

bool type(const QString &text, int delayMs)
{
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text });
}

bool drag(QPoint from, QPoint to, int steps, Loop loop)
{
    // The whole gesture is one xdotool run, so its pauses fall between the X events no matter what
    // the calling thread does.
    QStringList args { "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2",
        "mousedown", "1", "sleep", "0.1" };
    // Relative moves go through XTest as real motion (a jump would not).
    QPoint at = from;
    for (int i = 1; i <= steps; ++i) {
        // Integer steps from x 0 to 10 in 4 steps give 2, 5, 7, 10; each relative move is the
        // difference from the last point, so rounding never adds up and the final move lands
        // exactly on `to`. With `steps` at or below zero, the loop makes no move and the press and
        // release both happen at `from`.
        const QPoint next(
            from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps);
        // The "--" keeps a negative offset from being read as an option.
        args << "mousemove_relative"
             << "--" << QString::number(next.x() - at.x()) << QString::number(next.y() - at.y()) << "sleep"
             << "0.1";
        at = next;
    }
    args << "mouseup"
         << "1"
         << "sleep"
         << "0.3";
    return xdotool(args, loop);
}

bool dragRight(QPoint start, int moves, Loop loop)
{
    // Three moves from (100,50) end at (460,50), with one 120-pixel relative move per step.
    return drag(start, start + QPoint(kRightStep * moves, 0), moves, loop);
}

bool dragByJumps(QPoint from, QPoint to)
{
    QStringList args { QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
        QStringLiteral("mousedown"), QStringLiteral("1") };
    // Absolute moves to the same interpolated points as drag(), with 20 ms pauses and no pause
    // after the press or release.
    for (int i = 1; i <= kJumps; ++i) {
        args << QStringLiteral("mousemove") << QString::number(from.x() + (to.x() - from.x()) * i / kJumps)
             << QString::number(from.y() + (to.y() - from.y()) * i / kJumps) << QStringLiteral("sleep")
             << QStringLiteral("0.02");
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(args);
}

bool clickAt(QWindow *window, QPointF global, std::chrono::milliseconds rest)
{
    if (!window)
        return false;
    // The X server counts device pixels; Qt's positions are scaled by the
    // window's ratio when the program scales for the screen's density.
    const QPoint at = (global * window->devicePixelRatio()).toPoint();
    // With a rest, the pointer settles, clicks button 1 and stays, all within one xdotool run.
    if (rest.count() <= 0)
        return click(at);
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
        QStringLiteral("sleep"), seconds(rest), QStringLiteral("click"), QStringLiteral("1"),
        QStringLiteral("sleep"), seconds(rest) });
}

bool clickItem(QQuickItem *item, std::chrono::milliseconds rest)
{
    if (!item)
        return false;
    // The item's centre in its own coordinates, mapped to Qt global coordinates; an item without a
    // window makes clickAt() return false.
    return clickAt(item->window(), item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)), rest);
}

QRect geometry(QWindow *window)
{
    const QString info = xwininfo(window);
    if (info.isEmpty())
        return {};
    // The absolute upper-left corner is the position on the root window; any field missing from
    // the output reads as 0.
    return QRect(xwininfoField(info, QStringLiteral("Absolute upper-left X")),
        xwininfoField(info, QStringLiteral("Absolute upper-left Y")),
        xwininfoField(info, QStringLiteral("Width")), xwininfoField(info, QStringLiteral("Height")));
}

bool viewable(QWindow *window)
{
    // Any failure to get xwininfo's output gives an empty string, and so false.
    return xwininfo(window).contains(QLatin1String("Map State: IsViewable"));
}

} // namespace x11_input
