#pragma once

#include <QObject>

#include <initializer_list>
#include <memory>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM at logout or from a
// service manager, SIGINT from Ctrl+C, SIGHUP when the terminal goes) into the
// program's normal quit: the event loop ends with 0 and the shutdown after it
// runs (devices closed, library stopped, settings written).
//
// The handler only writes the signal's number into a pipe; the event loop
// reads the pipe and asks the application to quit.  Each handler is a one-shot
// (SA_RESETHAND): a second signal of the same kind while the shutdown hangs
// ends the process at once, as the user pressing Ctrl+C twice expects.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Needs the application object; one per process.
    explicit QuitSignals(std::initializer_list<int> quitOn, QObject *parent = nullptr);
    // Gives the signals their default action back.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // False when the pipe or a handler could not be set up; the signals then
    // keep their default action.
    bool isActive() const { return active_; }

signals:
    // On the event loop's thread, before the quit is asked for.
    void received(int number);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> notifier_;
    QList<int> handled_;
    bool active_ = false;
};
