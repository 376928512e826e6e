#pragma once

#include "ui/desktop_image_provider.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class PictureServer;
class QWindow;
struct _XDisplay;

// Context object "harness" of the root UI tests: the locale the run is in,
// where artefacts go, and the exit codes the UI asked the engine for (a test
// engine does not end the process on Qt.exit, it only reports it).
class AppHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale MEMBER m_locale CONSTANT)
    Q_PROPERTY(QString artefactDir MEMBER m_artefactDir CONSTANT)
    Q_PROPERTY(QVariantList exitCodes MEMBER m_exitCodes NOTIFY exitCodesChanged)
    // The URLs the UI asked the desktop to open (file URLs captured, never opened).
    Q_PROPERTY(QStringList openedUrls MEMBER m_openedUrls NOTIFY openedUrlsChanged)
public:
    AppHarness(QString locale, QString artefactDir, QObject *parent = nullptr);
    ~AppHarness() override;

    // Whether a system tray host has taken the tray selection of the screen.
    Q_INVOKABLE bool trayHostPresent() const;
    // A real click at a global position through the X server (XTest), so it
    // takes the road of user input: 1 left, 3 right.
    Q_INVOKABLE bool xClick(int x, int y, int button) const;
    // Moves the pointer through the X server, without a click.
    Q_INVOKABLE bool xMove(int x, int y) const;
    // A left-button drag through the X server, in steps so that the
    // pointer's moves are seen between press and release.
    Q_INVOKABLE bool xDrag(int fromX, int fromY, int toX, int toY) const;
    // The size and one pixel of an image the UI handed over.
    Q_INVOKABLE QSize imageSize(const QImage &image) const { return image.size(); }
    Q_INVOKABLE QColor imagePixel(const QImage &image, int x, int y) const { return image.pixelColor(x, y); }
    // A key press through the X server, e.g. "Escape".
    Q_INVOKABLE bool xKey(const QString &key) const;
    // The whole screen, menus and tray included, saved as a PNG.
    Q_INVOKABLE bool saveScreen(const QString &path) const;
    // One pixel of the screen as the X server shows it.
    Q_INVOKABLE QColor screenPixel(int x, int y) const;
    // A window's place and size as the X server has them (root coordinates);
    // an empty rectangle for a window that has none.
    Q_INVOKABLE QRect xGeometry(QWindow *window) const;
    // Stands in for a compositing manager: a client of its own takes the
    // screen's compositing-manager selection, then gives it up.
    Q_INVOKABLE bool takeCompositorSelection();
    Q_INVOKABLE bool releaseCompositorSelection();
    // How a wrapping Text item breaks its lines: "lines", their count as laid
    // out here from the item's own text, font, width, wrap mode and metrics
    // (a test compares it with the item's lineCount), and "brokenWords", each
    // place where a line ends inside a word (letters or digits on both sides,
    // outside the scripts that break between any two characters, and no
    // break opportunity there) although the unbreakable piece would have fit
    // on a line of its own, written as the two halves around a "|".  Lines
    // past the item's maximumLineCount are not shown and not counted.
    Q_INVOKABLE QVariantMap lineBreaks(QObject *textItem) const;
    // The messages (warnings included) printed so far that contain `text`.
    Q_INVOKABLE QStringList messagesContaining(const QString &text) const;
    // The ids the screen image provider was asked for so far (each one a
    // grab of the screen), in order.
    Q_INVOKABLE QStringList desktopRequests() const { return m_desktopRequests; }
    void recordDesktopRequest(const QString &id) { m_desktopRequests.append(id); }

    // Pictures on 127.0.0.1 (PictureServer, started on first use): an
    // address that redirects to `target` ("file", "fifo", "resource",
    // "data", "server then file" or "web"), one no other load has used
    // thanks to `tag`; the served picture likewise; their colours; and
    // whether anything holds the server's FIFO open.
    Q_INVOKABLE QString redirectedPicture(const QString &target, const QString &tag);
    Q_INVOKABLE QString servedPicture(const QString &tag);
    Q_INVOKABLE QColor servedPictureColour() const;
    Q_INVOKABLE QColor localPictureColour() const;
    Q_INVOKABLE bool pictureFifoHasReader();

    // Keeps every message from now on, and passes it on to the test's own
    // handler.
    void recordMessages();

public slots:
    void recordExit(int code);
    void openUrl(const QUrl &url);

signals:
    void exitCodesChanged();
    void openedUrlsChanged();

private:
    QString m_locale;
    QString m_artefactDir;
    QVariantList m_exitCodes;
    QStringList m_openedUrls;
    QStringList m_desktopRequests;
    PictureServer &pictures();
    std::unique_ptr<PictureServer> m_pictures;
    // The connection of the harness's own X client, opened on first use.
    _XDisplay *xDisplay() const;
    mutable _XDisplay *m_xDisplay = nullptr;
    unsigned long m_selectionWindow = 0;
};

// The screen image provider "desktop" as start-up adds it, telling the
// harness of every id it is asked for.
class RecordingDesktopImageProvider : public DesktopImageProvider {
public:
    explicit RecordingDesktopImageProvider(AppHarness *harness)
        : m_harness(harness)
    {
    }

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // Pixmap providers are called on the GUI thread only.
        m_harness->recordDesktopRequest(id);
        return DesktopImageProvider::requestPixmap(id, size, requestedSize);
    }

private:
    AppHarness *m_harness;
};
