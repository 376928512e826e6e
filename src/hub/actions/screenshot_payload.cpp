/*
 * Encodes the image as PNG into an in-memory buffer, then converts the bytes to Base64.
 */
#include "hub/actions/screenshot_payload.h"

#include <QBuffer>

namespace pellaro::platform {

QByteArray ocrPayload(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding also gives an empty result, just like a null image.
    if (!image.save(&buffer, "PNG"))
        return {};
    return png.toBase64();
}

} // namespace pellaro::platform
