#pragma once

#include "core/delivery.h"

#include <cstdint>
#include <string>

namespace pellaro {

class RequestRouter;
namespace ocr {
struct Context;
}
namespace ots {
struct Context;
}

// The cloud clients' request rows, bound to what the translation client
// reaches.  A new client adds its own registration function to routes.cpp.
void registerCloudRoutes(RequestRouter &router, const ots::Context &translation);

// The OCR entry: runs on its own worker with the screenshot's base64 text and
// reports through `events`.  Every event it reports carries `run` in msg2 (the
// clients leave it 0).
void runOcr(const ocr::Context &recognition, const ots::Context &translation, const EventFn &events,
    const std::string &imageBase64, int64_t run);

} // namespace pellaro
