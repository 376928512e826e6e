#pragma once

#include <QByteArray>
#include <QImage>

namespace pellaro::platform {

// The OCR request's image: the PNG encoding of `image` in standard Base64
// (the QByteArray's data is NUL-terminated text).  Empty for a null image.
QByteArray ocrPayload(const QImage &image);

} // namespace pellaro::platform
