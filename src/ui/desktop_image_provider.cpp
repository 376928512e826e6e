#include "ui/desktop_image_provider.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {
// The latest picture and its id.  Pixmap providers run on the GUI thread
// only, as does the crop; made on first use, after the application object.
struct LastPicture {
    QString id;
    QPixmap picture;
};
LastPicture &lastPicture()
{
    static LastPicture last;
    return last;
}
} // namespace

DesktopImageProvider::DesktopImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

QPixmap DesktopImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &)
{
    QPixmap pixmap;
    // Without a screen (no display, or a compositor that refuses grabs) the
    // overlay gets an empty picture instead of a crash.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        pixmap = screen->grabWindow(0, 0, 0, -1, -1);
    if (size)
        *size = pixmap.size();
    lastPicture() = { id, pixmap };
    return pixmap;
}

QPixmap DesktopImageProvider::picture(const QString &id)
{
    const LastPicture &last = lastPicture();
    return id == last.id ? last.picture : QPixmap();
}

void DesktopImageProvider::release(const QString &id)
{
    LastPicture &last = lastPicture();
    if (id == last.id)
        last = {};
}

bool DesktopImageProvider::holdsPicture()
{
    return !lastPicture().picture.isNull();
}
