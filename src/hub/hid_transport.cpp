/*
 * Adapts a borrowed HIDApiManager to DeviceTransport. updateState is relayed by a direct
 * connection, so each event arrives on the emitting thread, inside the call that caused it. Every
 * command is forwarded to the manager, which must outlive this object.
 */
#include "hub/hid_transport.h"

#include "device/hid/hid_api_manager.h"

HidTransport::HidTransport(HIDApiManager &manager, QObject *parent)
    : DeviceTransport(parent)
    , manager_(manager)
{
    connect(
        &manager_, &HIDApiManager::updateState, this, &DeviceTransport::updateState, Qt::DirectConnection);
}

bool HidTransport::openDev()
{
    return manager_.openDev();
}

void HidTransport::closeDev()
{
    manager_.closeDev();
}

void HidTransport::sendMicVoiceMode(std::uint8_t mode)
{
    manager_.sendMicVoiceMode(mode);
}

void HidTransport::sendMicRecordState(std::uint8_t state)
{
    manager_.sendMicRecordState(state);
}

void HidTransport::sendDpi(std::uint8_t code)
{
    manager_.sendDpi(code);
}

bool HidTransport::connState() const
{
    return manager_.isOpen();
}
