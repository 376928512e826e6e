#pragma once

#include <cstdint>
#include <string>

namespace pellaro {

class RequestRouter;
class Service;

// The cloud clients' request rows.  A new client adds its own registration
// function to routes.cpp.
void registerCloudRoutes(RequestRouter &router);

// The OCR entry: runs on its own worker with the screenshot's base64 text.
// Every event it reports carries `run` in msg2 (the clients leave it 0).
void runOcr(Service &service, const std::string &imageBase64, int64_t run);

// The DPI entry: hands the level to the telemetry link when it is connected.
void setDpi(Service &service, const std::string &dpi);

} // namespace pellaro
