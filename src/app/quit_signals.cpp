#include "app/quit_signals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cstring>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end [0] for the event loop, write end [1] for the handler.  Process
// wide, since a signal handler has no other way to find it.
int quitPipe[2] = { -1, -1 };

extern "C" void onQuitSignal(int number)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // Nothing to do about a full pipe: a quit is already waiting in it.
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(std::initializer_list<int> quitOn, QObject *parent)
    : QObject(parent)
{
    if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("cannot watch for quit signals: %s", std::strerror(errno));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(quitPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::onReadable);

    struct sigaction action { };
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : quitOn) {
        if (::sigaction(number, &action, nullptr) != 0) {
            qWarning("cannot handle signal %d: %s", number, std::strerror(errno));
            continue;
        }
        handled_ << number;
    }
    active_ = !handled_.isEmpty();
}

QuitSignals::~QuitSignals()
{
    for (const int number : handled_)
        ::signal(number, SIG_DFL);
}

void QuitSignals::onReadable()
{
    unsigned char byte = 0;
    while (::read(quitPipe[0], &byte, 1) == 1) {
        qInfo("signal %d: quitting", int(byte));
        emit received(byte);
        QCoreApplication::exit(0);
    }
}
