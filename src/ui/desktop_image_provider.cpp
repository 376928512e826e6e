#include "ui/desktop_image_provider.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

DesktopImageProvider::DesktopImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

QPixmap DesktopImageProvider::requestPixmap(const QString &, QSize *size, const QSize &)
{
    QPixmap pixmap;
    // Without a screen (no display, or a compositor that refuses grabs) the
    // overlay gets an empty picture instead of a crash.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        pixmap = screen->grabWindow(0, 0, 0, -1, -1);
    if (size)
        *size = pixmap.size();
    return pixmap;
}
