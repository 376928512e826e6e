#pragma once

#include <QQuickImageProvider>

// Image provider "desktop": every request is a fresh grab of the whole primary
// screen.  The id is ignored on purpose so that callers can append a counter
// and defeat the engine's image cache; the requested size is ignored too, the
// full-size picture is always returned.
class DesktopImageProvider : public QQuickImageProvider {
public:
    DesktopImageProvider();

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;
};
