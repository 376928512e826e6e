/*
 * Adapts a borrowed BLEApiManager to DeviceTransport: the manager's updateState is relayed by a
 * direct connection, and each command is forwarded to the manager, which must outlive this object.
 */
#include "hub/ble_transport.h"

#include "device/ble/ble_api_manager.h"

BleTransport::BleTransport(BLEApiManager &manager, QObject *parent)
    : DeviceTransport(parent)
    , manager_(manager)
{
    connect(
        &manager_, &BLEApiManager::updateState, this, &DeviceTransport::updateState, Qt::DirectConnection);
}

bool BleTransport::openDev()
{
    manager_.openDev();
    // Always true, since the manager's open returns nothing to report.
    return true;
}

void BleTransport::closeDev()
{
    manager_.closeDev();
}

void BleTransport::sendMicVoiceMode(std::uint8_t mode)
{
    manager_.sendMicVoiceMode(mode);
}

void BleTransport::sendMicRecordState(std::uint8_t) { }

void BleTransport::sendDpi(std::uint8_t code)
{
    manager_.sendDpi(code);
}

bool BleTransport::connState() const
{
    return manager_.isConnected();
}
