#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QWindow;

namespace pellaro::ui {

// The gap between a selection's bottom edge and the tool bar under it.
inline constexpr int toolBarGap = 8;

// A selection as the user dragged it (width or height negative for a drag to
// the left or up), rounded to whole pixels and turned into a rectangle with
// positive extent.
QRect normalisedSelection(const QRectF &dragged);
// Whether a normalised selection holds at least one pixel each way.
bool canCapture(const QRect &selection);
// The selection in the picture's pixels: scaled by the device pixel ratio and
// clipped to the picture.
QRect devicePixelRect(const QRect &selection, qreal devicePixelRatio, const QSize &pictureSize);
// The tool bar's top-left corner: right edge on the selection's right edge,
// top toolBarGap below its bottom, then moved inside `screen` (above the
// selection when there is no room below).
QPoint toolBarPosition(const QRect &selection, const QSize &bar, const QRect &screen);
// A window of `size` at `point`, moved inside `available`.
QPoint placeInside(const QPoint &point, const QSize &size, const QRect &available);

} // namespace pellaro::ui

// ScreenCapture (Tobrin.Kit singleton): the screenshot overlay's geometry and
// its crop.  The crop takes the very picture the desktop image provider
// served under an id, so what is copied or recognised is exactly what the
// user saw, pixel for pixel.
class ScreenCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The primary screen's geometry (what the desktop picture shows).
    Q_INVOKABLE QRect primaryScreenGeometry() const;
    Q_INVOKABLE QRect normalised(qreal x, qreal y, qreal width, qreal height) const;
    Q_INVOKABLE bool canCapture(const QRect &selection) const;
    Q_INVOKABLE QPoint toolBarPosition(
        const QRect &selection, int barWidth, int barHeight, QWindow *window) const;
    // The point moved so that a window of the given size lies inside the
    // available area of the screen under the point.
    Q_INVOKABLE QPoint placeOnScreen(int x, int y, int width, int height) const;
    // The selection (window coordinates) cut out of the picture served under
    // `pictureId`; a null image when there is no such picture or the
    // selection is empty.  A crop is the picture's last use: the provider
    // lets go of it once the crop is taken.
    Q_INVOKABLE QImage crop(const QString &pictureId, const QRect &selection, qreal devicePixelRatio) const;
    // Lets the provider forget the picture served under `pictureId`.
    Q_INVOKABLE void release(const QString &pictureId) const;
    // False for a null image (a refused grab, a picture already released).
    Q_INVOKABLE bool hasPixels(const QImage &image) const;
};
