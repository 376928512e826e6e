/*
 * Geometry for the screenshot overlay, and the crop out of the desktop picture. The pellaro::ui
 * functions do the arithmetic on plain rectangles; ScreenCapture's methods look up the window or
 * screen sizes and pass them in. crop checks the selection, fetches the picture
 * DesktopImageProvider keeps under the id, scales and clips the selection to device pixels, and
 * releases the picture only after a non-empty copy.
 */
#include "ui/screen_capture.h"

#include "ui/desktop_image_provider.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace pellaro::ui {

QRect normalisedSelection(const QRectF &dragged)
{
    const QRectF n = dragged.normalized();
    // The edges are rounded rather than the size. For example, a drag at x 10.4 with width -6.8
    // spans 3.6 to 10.4, which gives left 4, right 10 and width 6.
    const int left = static_cast<int>(std::lround(n.left()));
    const int top = static_cast<int>(std::lround(n.top()));
    const int right = static_cast<int>(std::lround(n.left() + n.width()));
    const int bottom = static_cast<int>(std::lround(n.top() + n.height()));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

bool canCapture(const QRect &selection)
{
    return selection.width() >= 1 && selection.height() >= 1;
}

QRect devicePixelRect(const QRect &selection, qreal devicePixelRatio, const QSize &pictureSize)
{
    // A zero or negative ratio is taken as 1. With ratio 2, a selection at (10, 20) sized 30x40
    // becomes (20, 40) sized 60x80, and is then clipped to the picture.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QRect scaled(static_cast<int>(std::lround(selection.x() * ratio)),
        static_cast<int>(std::lround(selection.y() * ratio)),
        static_cast<int>(std::lround(selection.width() * ratio)),
        static_cast<int>(std::lround(selection.height() * ratio)));
    return scaled.intersected(QRect(QPoint(0, 0), pictureSize));
}

// Keeps [value, value + extent) inside [low, high) where it fits. For example, value 950 with
// extent 100 in 0..1000 gives 900.
static int clampAxis(int value, int extent, int low, int high)
{
    // A window larger than the area keeps its start at the area's start.
    return std::max(low, std::min(value, high - extent));
}

QPoint toolBarPosition(const QRect &selection, const QSize &bar, const QRect &screen)
{
    // The bar is right-aligned with the selection: a selection at x 100, width 300, with a
    // 120-wide bar gives x 280.
    const int x = selection.x() + selection.width() - bar.width();
    int y = selection.y() + selection.height() + toolBarGap;
    const int screenBottom = screen.y() + screen.height();
    if (y + bar.height() > screenBottom) {
        // No room below: above the selection, else inside its bottom edge.
        const int above = selection.y() - toolBarGap - bar.height();
        y = above >= screen.y() ? above : selection.y() + selection.height() - bar.height() - toolBarGap;
    }
    return QPoint(clampAxis(x, bar.width(), screen.x(), screen.x() + screen.width()),
        clampAxis(y, bar.height(), screen.y(), screenBottom));
}

QPoint placeInside(const QPoint &point, const QSize &size, const QRect &available)
{
    return QPoint(clampAxis(point.x(), size.width(), available.x(), available.x() + available.width()),
        clampAxis(point.y(), size.height(), available.y(), available.y() + available.height()));
}

} // namespace pellaro::ui

QRect ScreenCapture::primaryScreenGeometry() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect ScreenCapture::normalised(qreal x, qreal y, qreal width, qreal height) const
{
    return pellaro::ui::normalisedSelection(QRectF(x, y, width, height));
}

bool ScreenCapture::canCapture(const QRect &selection) const
{
    return pellaro::ui::canCapture(selection);
}

QPoint ScreenCapture::toolBarPosition(
    const QRect &selection, int barWidth, int barHeight, QWindow *window) const
{
    QRect area;
    // The area starts at 0,0, matching the window coordinates of the selection. With neither a
    // window nor a screen, the area is empty.
    if (window)
        area = QRect(QPoint(0, 0), window->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = QRect(QPoint(0, 0), screen->size());
    return pellaro::ui::toolBarPosition(selection, QSize(barWidth, barHeight), area);
}

QPoint ScreenCapture::placeOnScreen(int x, int y, int width, int height) const
{
    const QPoint point(x, y);
    // The screen under the point supplies the available area, with the primary screen as a
    // fallback. With no screen at all, the point comes back unchanged.
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return point;
    return pellaro::ui::placeInside(point, QSize(width, height), screen->availableGeometry());
}

QImage ScreenCapture::crop(const QString &pictureId, const QRect &selection, qreal devicePixelRatio) const
{
    if (!pellaro::ui::canCapture(selection))
        return {};
    const QPixmap picture = DesktopImageProvider::picture(pictureId);
    if (picture.isNull())
        return {};
    const QRect pixels = pellaro::ui::devicePixelRect(selection, devicePixelRatio, picture.size());
    // The clipped rectangle is empty when the selection lies outside the picture, and the picture
    // is then kept.
    if (!pellaro::ui::canCapture(pixels))
        return {};
    QImage region = picture.copy(pixels).toImage();
    DesktopImageProvider::release(pictureId);
    return region;
}

void ScreenCapture::release(const QString &pictureId) const
{
    DesktopImageProvider::release(pictureId);
}

bool ScreenCapture::hasPixels(const QImage &image) const
{
    return !image.isNull();
}
