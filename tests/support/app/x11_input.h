#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>

class QQuickItem;
class QWindow;

// Input as a hand makes it, through the X server (xdotool, over XTest), and
// windows as the X server has them (xwininfo), for the tests under
// tests/run_x11.sh.  Positions are the X server's unless a function says it
// takes Qt's.  Each input function answers whether the tool succeeded.
namespace x11_input {

// What the calling thread does while the tool runs.  Block: it waits, and
// the program under test takes the input once the call returns.  Serve: its
// event loop keeps turning (for at most a bound), so that the program answers
// the X server meanwhile (a selection request, its own events).
enum class Loop { Block, Serve };

// xdotool with these arguments.
bool xdotool(const QStringList &args, Loop loop = Loop::Block);
// xdotool with a command line of words split at spaces ("key ctrl+shift+x").
bool script(const QString &commands, Loop loop = Loop::Block);

// Moves the pointer to `at`.
bool move(QPoint at);
// Moves the pointer to `at` and clicks `button` (1 left, 3 right).
bool click(QPoint at, int button = 1);
// A key press and release, such as "Escape" or "ctrl+shift+x".
bool key(const QString &keys);
// The same with the modifiers held at the time lifted around it.
bool keyClearingModifiers(const QString &keys);
// Types `text`, `delayMs` between keys.
bool type(const QString &text, int delayMs);

// A left-button drag as a mouse makes it: a pause after the press, then
// `steps` relative moves (device motion, which the word-selection monitor
// needs) with pauses, and a pause after the release.
bool drag(QPoint from, QPoint to, int steps = 4, Loop loop = Loop::Block);
// The same from `start` along a line, in `moves` steps of 120 pixels to the
// right (over the text of another program's field).
bool dragRight(QPoint start, int moves, Loop loop = Loop::Block);
// A quick left-button drag of pointer jumps (absolute moves) in four steps
// with short pauses, so that the moves are seen between press and release.
bool dragByJumps(QPoint from, QPoint to);

// A left click at a global position of Qt's (`window` tells the scale), the
// pointer resting on the spot for `rest` before and after the click (a
// control that looks at hovering wants that).
bool clickAt(QWindow *window, QPointF global, std::chrono::milliseconds rest = {});
// The same in the middle of `item`.
bool clickItem(QQuickItem *item, std::chrono::milliseconds rest = {});

// A window as the X server has it: its place on the screen and its size, in
// the server's (device) pixels; empty when the server does not know it.
QRect geometry(QWindow *window);
// Whether the X server shows the window (it and its ancestors are mapped).
bool viewable(QWindow *window);

} // namespace x11_input
