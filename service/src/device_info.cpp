#include "device_info.h"

#include "service.h"

namespace pellaro {

void startDeviceInfoRequest(Service &service, std::string serial, EventFn cb)
{
    // The backend client is not linked in yet: nothing is requested.
    (void)service;
    (void)serial;
    (void)cb;
}

} // namespace pellaro
