#pragma once

#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>

// Image provider "desktop": every request is a fresh grab of the whole primary
// screen.  The id is ignored for the grab on purpose so that callers can
// append a counter and defeat the engine's image cache; the requested size is
// ignored too, the full-size picture is always returned.
//
// The latest picture is kept with its id, so that a selection on it can be
// cut out of exactly the pixels that were shown (ScreenCapture::crop), and
// only until then: the screen may show private content, so the overlay
// releases it once it has its crop or is closed.
class DesktopImageProvider : public QQuickImageProvider {
public:
    DesktopImageProvider();

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture last served under `id`, or a null pixmap when the latest
    // picture has another id.  GUI thread.
    static QPixmap picture(const QString &id);
    // Forgets the picture kept under `id` (another id's picture stays).  GUI
    // thread.
    static void release(const QString &id);
    // Whether any picture is kept.
    static bool holdsPicture();
};
