/*
 * Logs each command under the name the transport was built with, e.g. "hid.sendDpi 3". On open or
 * close, it first plays the test's scripted events through updateState.
 */
#include "fake_transport.h"

FakeTransport::FakeTransport(QString name, std::shared_ptr<HubLog> log)
    : name_(std::move(name))
    , log_(std::move(log))
{
}

bool FakeTransport::openDev()
{
    log_->add(name_ + QStringLiteral(".openDev"));
    // The events go out before open_ changes, so a handler that reads connState during onOpen
    // still sees the transport closed, and during onClose still sees it open.
    for (const Event &e : onOpen)
        report(e);
    open_ = true;
    // openDev always reports success.
    return true;
}

void FakeTransport::closeDev()
{
    log_->add(name_ + QStringLiteral(".closeDev"));
    for (const Event &e : onClose)
        report(e);
    open_ = false;
}

void FakeTransport::sendMicVoiceMode(std::uint8_t mode)
{
    log_->add(name_ + QStringLiteral(".sendMicVoiceMode %1").arg(mode));
}

void FakeTransport::sendMicRecordState(std::uint8_t state)
{
    log_->add(name_ + QStringLiteral(".sendMicRecordState %1").arg(state));
}

void FakeTransport::sendDpi(std::uint8_t code)
{
    log_->add(name_ + QStringLiteral(".sendDpi %1").arg(code));
}
