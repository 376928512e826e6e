'''A fake BlueZ for the Bluetooth LE transport' s tests(a python3 - dbusmock template)
    .

    Run by the tests on a private bus of their own
    : DBUS_SYSTEM_BUS_ADDRESS = <address> / usr / bin / python3
    - m dbusmock-- template fake_bluez.py

      It exports what the transport reads of bluetoothd : adapters with Powered,
      devices with Address, Name, Connected, ServicesResolved and UUIDs, and under a device its GATT services,
      characteristics and descriptors
          .Every call the transport makes on them lands in one ordered log that the test reads with Log(); Device1.Disconnect is logged as well and fails, since the transport must
never drop the system's own link to the mouse.  The control methods of the
interface org.pellaro.FakeBluez on "/" build the objects and change them.
'''

import dbus
import dbus.exceptions

from dbusmock import OBJECT_MANAGER_IFACE, mockobject

BUS_NAME = 'org.bluez'
MAIN_OBJ = '/'
MAIN_IFACE = OBJECT_MANAGER_IFACE
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

CONTROL_IFACE = 'org.pellaro.FakeBluez'
ADAPTER_IFACE = 'org.bluez.Adapter1'
DEVICE_IFACE = 'org.bluez.Device1'
SERVICE_IFACE = 'org.bluez.GattService1'
CHARACTERISTIC_IFACE = 'org.bluez.GattCharacteristic1'
DESCRIPTOR_IFACE = 'org.bluez.GattDescriptor1'
CCCD_UUID = '00002902-0000-1000-8000-00805f9b34fb'

#One log for all objects, so that the order of calls on different objects shows.
_log = []
_state = {'handle': 0x10, 'write_error': False, 'answer': b''}


def _full_uuid(short_or_full):
    text = str(short_or_full).lower()
    if len(text) == 4:
        return f'0000{text}-0000-1000-8000-00805f9b34fb'
    return text


def _next_handle():
    _state['handle'] += 1
    return f'{_state["handle"]:04x}'


def _manager():
    return mockobject.objects['/']


def _add(path, interface, props, methods):
    _manager().AddObject(path, interface, props, methods)
    return path


def _device_disconnect(device):
    _log.append(f'Disconnect {device.__dbus_object_path__}')
    raise dbus.exceptions.DBusException('the transport must never disconnect the device',
                                        name='org.bluez.Error.NotPermitted')


def _device_connect(device):
    _log.append(f'Connect {device.__dbus_object_path__}')


def _start_notify(characteristic):
    _log.append(f'StartNotify {characteristic.__dbus_object_path__}')
    characteristic.UpdateProperties(CHARACTERISTIC_IFACE, {'Notifying': dbus.Boolean(True)})


def _stop_notify(characteristic):
    _log.append(f'StopNotify {characteristic.__dbus_object_path__}')
    characteristic.UpdateProperties(CHARACTERISTIC_IFACE, {'Notifying': dbus.Boolean(False)})


def _write_value(characteristic, value, options):
    kind = str(options.get('type', ''))
    path = characteristic.__dbus_object_path__
    _log.append(f'WriteValue {path} {bytes(value).hex()} {kind}')
    if _state['answer']:
#The mouse answers every command on the notifying characteristics of
#the same service.
        service = path.rsplit('/', 1)[0]
        for other_path, other in list(mockobject.objects.items()):
            if other_path.rsplit('/', 1)[0] != service:
                continue
            props = other.props.get(CHARACTERISTIC_IFACE, {})
            if props.get('Notifying'):
                other.UpdateProperties(CHARACTERISTIC_IFACE, {
                    'Value': dbus.Array(_state['answer'], signature='y'),
                })
    if _state['write_error']:
        raise dbus.exceptions.DBusException('write failed', name='org.bluez.Error.Failed')


def _descriptor_write(descriptor, value, _options):
    _log.append(f'DescriptorWriteValue {descriptor.__dbus_object_path__} {bytes(value).hex()}')
#bluetoothd keeps the configuration descriptor to itself.
    raise dbus.exceptions.DBusException('Not permitted', name='org.bluez.Error.NotPermitted')


def load(_mock, _parameters):
    pass


@dbus.service.method(CONTROL_IFACE, in_signature='sb', out_signature='s')
def AddAdapter(_self, name, powered):
    path = f'/org/bluez/{name}'
    return _add(path, ADAPTER_IFACE, {
        'Address': dbus.String('00:11:22:33:44:55'),
        'Name': dbus.String(name),
        'Powered': dbus.Boolean(powered),
    }, [])


@dbus.service.method(CONTROL_IFACE, in_signature='sssbas', out_signature='s')
def AddDevice(_self, adapter, address, name, connected, uuids):
    '''A device of the adapter; an empty name leaves the Name property out.'''
    path = f'{adapter}/dev_{address.replace(":", "_")}'
    props = {
        'Address': dbus.String(address),
        'Adapter': dbus.ObjectPath(adapter),
        'Connected': dbus.Boolean(connected),
        'ServicesResolved': dbus.Boolean(connected),
        'Paired': dbus.Boolean(True),
        'UUIDs': dbus.Array([_full_uuid(u) for u in uuids], signature='s'),
    }
    if name:
        props['Name'] = dbus.String(name)
        props['Alias'] = dbus.String(name)
    _add(path, DEVICE_IFACE, props, [
        ('Disconnect', '', '', _device_disconnect),
        ('Connect', '', '', _device_connect),
    ])
    return path


@dbus.service.method(CONTROL_IFACE, in_signature='ss', out_signature='s')
def AddService(_self, device, uuid):
    path = f'{device}/service{_next_handle()}'
    return _add(path, SERVICE_IFACE, {
        'UUID': dbus.String(_full_uuid(uuid)),
        'Device': dbus.ObjectPath(device),
        'Primary': dbus.Boolean(True),
    }, [])


@dbus.service.method(CONTROL_IFACE, in_signature='ssasb', out_signature='s')
def AddCharacteristic(_self, service, uuid, flags, with_cccd):
    '''A characteristic with the given flags ("write-without-response", "write",
    "notify", ...), with the configuration descriptor 0x2902 when asked.'''
    path = f'{service}/char{_next_handle()}'
    _add(path, CHARACTERISTIC_IFACE, {
        'UUID': dbus.String(_full_uuid(uuid)),
        'Service': dbus.ObjectPath(service),
        'Flags': dbus.Array(flags, signature='s'),
        'Notifying': dbus.Boolean(False),
        'Value': dbus.Array([], signature='y'),
    }, [
        ('StartNotify', '', '', _start_notify),
        ('StopNotify', '', '', _stop_notify),
        ('WriteValue', 'aya{sv}', '', _write_value),
        ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([], signature="y")'),
    ])
    if with_cccd:
        _add(f'{path}/desc{_next_handle()}', DESCRIPTOR_IFACE, {
            'UUID': dbus.String(CCCD_UUID),
            'Characteristic': dbus.ObjectPath(path),
        }, [('WriteValue', 'aya{sv}', '', _descriptor_write)])
    return path


@dbus.service.method(CONTROL_IFACE, in_signature='sb', out_signature='')
def SetPowered(_self, adapter, powered):
    mockobject.objects[adapter].UpdateProperties(ADAPTER_IFACE, {'Powered': dbus.Boolean(powered)})


@dbus.service.method(CONTROL_IFACE, in_signature='sb', out_signature='')
def SetConnected(_self, device, connected):
    '''The system's own link to the device comes or goes (services resolve with it).'''
    mockobject.objects[device].UpdateProperties(DEVICE_IFACE, {
        'Connected': dbus.Boolean(connected),
        'ServicesResolved': dbus.Boolean(connected),
    })


@dbus.service.method(CONTROL_IFACE, in_signature='say', out_signature='')
def Notify(_self, characteristic, value):
    '''The device notifies a value on the characteristic.'''
    mockobject.objects[characteristic].UpdateProperties(CHARACTERISTIC_IFACE, {
        'Value': dbus.Array(value, signature='y'),
    })


@dbus.service.method(CONTROL_IFACE, in_signature='b', out_signature='')
def SetWriteError(_self, failing):
    '''Every characteristic write fails from now on (or no more).'''
    _state['write_error'] = bool(failing)


@dbus.service.method(CONTROL_IFACE, in_signature='ay', out_signature='')
def SetAnswer(_self, value):
    '''From now on every write is answered with this notification (empty: none).'''
    _state['answer'] = bytes(value)


@dbus.service.method(CONTROL_IFACE, in_signature='', out_signature='as')
def Log(_self):
    return dbus.Array(_log, signature='s')


@dbus.service.method(CONTROL_IFACE, in_signature='', out_signature='')
def ClearLog(_self):
    _log.clear()
