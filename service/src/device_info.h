#pragma once

#include "delivery.h"

#include <string>

namespace pellaro {

class Service;

// Starts the device information request for `serial` on a worker of its own;
// its reply (and anything it starts later) reports through `cb`.  Returns at once.
void startDeviceInfoRequest(Service &service, std::string serial, EventFn cb);

} // namespace pellaro
