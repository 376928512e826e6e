/*
 * Guards the hub pointer with one shared mutex. open and close take it exclusively, so close waits
 * for every reader. enter holds it shared unless the caller already runs on the target's thread.
 */
#include "hub/callback_gate.h"

#include <QThread>

#include <mutex>

CallbackGate &CallbackGate::instance()
{
    static CallbackGate gate;
    return gate;
}

void CallbackGate::open(QObject *target)
{
    const std::unique_lock lock(mutex_);
    target_ = target;
}

void CallbackGate::close(QObject *target)
{
    const std::unique_lock lock(mutex_);
    if (target_ == target)
        target_ = nullptr;
}

CallbackGate::Pass CallbackGate::enter()
{
    Pass pass;
    pass.lock_ = std::shared_lock(mutex_);
    pass.target_ = target_;
    if (pass.target_ != nullptr && QThread::currentThread() == pass.target_->thread())
        pass.lock_.unlock();
    return pass;
}
