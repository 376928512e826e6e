/*
 * Implements the harness that root UI tests reach as "harness". Most calls go one way to a helper:
 * text layout for lineBreaks, message_log for recorded messages, a PictureServer started on the
 * first picture call, and x11_input for real pointer and key input. The harness's own X connection
 * opens on first use and serves geometry and compositor selection. Exit codes and opened URLs only
 * append to lists and emit their change signals, so tests can wait on them.
 */
#include "app_harness.h"

#include "message_log.h"
#include "picture_server.h"
#include "x11_input.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <QWindow>

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>

namespace {

// Chinese, Japanese and Korean text may break between any two characters.
bool breaksAnywhere(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return true;
    default:
        return false;
    }
}

// True only when both sides are letters or digits and neither belongs to a script that breaks
// anywhere: "ab" gives true, "a中" false, "a-" false.
bool insideWord(QChar before, QChar after)
{
    return before.isLetterOrNumber() && after.isLetterOrNumber() && !breaksAnywhere(before)
        && !breaksAnywhere(after);
}

// How much of a word the report shows on each side of a break.
constexpr int contextLength = 8;

// The width of a piece of text laid out alone on one line.
qreal naturalWidth(const QString &text, const QFont &font, const QTextOption &option)
{
    // A copy with NoWrap, so the result is the piece's full one-line width whatever wrap mode the
    // item itself uses.
    QTextOption single = option;
    single.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(text, font);
    layout.setTextOption(single);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // 0 when the layout yields no valid line.
    const qreal width = line.isValid() ? line.naturalTextWidth() : 0;
    layout.endLayout();
    return width;
}

} // namespace

QVariantMap AppHarness::lineBreaks(QObject *textItem) const
{
    if (!textItem)
        return {};
    // The text item lays out its plain text on one QTextLayout, line feeds as
    // line separators, with design metrics unless it renders natively.
    constexpr int nativeRendering = 1;
    QString text = textItem->property("text").toString();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = textItem->property("font").value<QFont>();
    // The width the text gets is the item's width less its paddings: 200 wide with 10 on each side
    // lays out in 180.
    const qreal width = textItem->property("width").toReal() - textItem->property("leftPadding").toReal()
        - textItem->property("rightPadding").toReal();
    QTextOption option;
    option.setWrapMode(static_cast<QTextOption::WrapMode>(textItem->property("wrapMode").toInt()));
    option.setUseDesignMetrics(textItem->property("renderType").toInt() != nativeRendering);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    // An item that shows only its first lines (and elides the last) breaks
    // only between those.
    const int maximumLines = textItem->property("maximumLineCount").toInt();
    QTextBoundaryFinder opportunities(QTextBoundaryFinder::Line, text);
    layout.beginLayout();
    QStringList broken;
    int lines = 0;
    // Ends at the layout's last line or at maximumLines, whichever comes first.
    for (QTextLine line = layout.createLine(); line.isValid() && lines < maximumLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        opportunities.setPosition(start);
        // The first line never counts, since nothing was broken before it; isAtBoundary() being
        // false means the line starts where no break opportunity lies.
        if (start > 0 && insideWord(text.at(start - 1), text.at(start)) && !opportunities.isAtBoundary()) {
            // A piece that cannot break and is wider than a line must break
            // somewhere; one that fits was cut for nothing.
            const int from = opportunities.toPreviousBoundary();
            opportunities.setPosition(start);
            // toNextBoundary() gives -1 past the last boundary, so the piece then runs to the end
            // of the text.
            int to = opportunities.toNextBoundary();
            if (to < 0)
                to = text.size();
            // trimmed() drops the space a boundary takes in, so only the word itself is measured.
            if (naturalWidth(text.mid(from, to - from).trimmed(), font, option) <= width) {
                // Shows at most contextLength characters on each side: with start 12 the report is
                // text[4..12) + "|" + text[12..20), and with start 3 it begins at 0.
                const int shownFrom = std::max(0, start - contextLength);
                broken << text.mid(shownFrom, start - shownFrom) + QLatin1Char('|')
                        + text.mid(start, contextLength);
            }
        }
        // Every laid-out line is counted, reported or not, so "lines" can be compared with the
        // item's lineCount.
        ++lines;
    }
    layout.endLayout();
    return { { QStringLiteral("lines"), lines }, { QStringLiteral("brokenWords"), broken } };
}

void AppHarness::recordMessages()
{
    message_log::install();
}

QStringList AppHarness::messagesContaining(const QString &text) const
{
    return message_log::containing(text);
}

AppHarness::AppHarness(QString locale, QString artefactDir, QObject *parent)
    : QObject(parent)
    , m_locale(std::move(locale))
    , m_artefactDir(std::move(artefactDir))
{
}

AppHarness::~AppHarness()
{
    if (m_xDisplay)
        XCloseDisplay(m_xDisplay);
}

PictureServer &AppHarness::pictures()
{
    if (!m_pictures)
        m_pictures = std::make_unique<PictureServer>();
    return *m_pictures;
}

QString AppHarness::redirectedPicture(const QString &target, const QString &tag)
{
    using Target = PictureServer::Target;
    // Built once. An unknown name gets a warning and an empty string, and does not start the
    // server.
    static const QHash<QString, Target> targets { { QStringLiteral("file"), Target::LocalFile },
        { QStringLiteral("fifo"), Target::Fifo }, { QStringLiteral("resource"), Target::Resource },
        { QStringLiteral("data"), Target::DataAddress },
        { QStringLiteral("server then file"), Target::ServerThenLocalFile },
        { QStringLiteral("web"), Target::Web } };
    if (!targets.contains(target)) {
        qWarning() << "no picture redirects to" << target;
        return {};
    }
    return pictures().redirecting(targets.value(target), tag);
}

QString AppHarness::servedPicture(const QString &tag)
{
    return pictures().served(tag);
}

QColor AppHarness::servedPictureColour() const
{
    return PictureServer::kServedColour;
}

QColor AppHarness::localPictureColour() const
{
    return PictureServer::kLocalColour;
}

bool AppHarness::pictureFifoHasReader()
{
    return pictures().fifoHasReader();
}

// Stays null when no X display can be opened, and every caller then fails early. The field is
// mutable so const methods can open it, and the destructor closes it.
_XDisplay *AppHarness::xDisplay() const
{
    if (!m_xDisplay)
        m_xDisplay = XOpenDisplay(nullptr);
    return m_xDisplay;
}

QColor AppHarness::screenPixel(int x, int y) const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Window 0 stands for the whole screen here, so this grabs one pixel at a global position. A
    // failed grab gives an invalid QColor.
    const QImage pixel = screen->grabWindow(0, x, y, 1, 1).toImage();
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

QRect AppHarness::xGeometry(QWindow *window) const
{
    Display *dpy = xDisplay();
    // Checking handle() first keeps winId() from creating a native window for a window that has
    // none yet.
    if (!dpy || !window || !window->handle())
        return {};
    const auto id = static_cast<Window>(window->winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, id, &attributes))
        return {};
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Translates the window's origin into root coordinates. The size comes from the window's own
    // attributes, without any window manager frame.
    XTranslateCoordinates(dpy, id, attributes.root, 0, 0, &rootX, &rootY, &child);
    return QRect(rootX, rootY, attributes.width, attributes.height);
}

bool AppHarness::takeCompositorSelection()
{
    Display *dpy = xDisplay();
    if (!dpy)
        return false;
    // A selection needs a window of this client as its owner. A 1x1 window at -1,-1 is made once
    // and reused for each take.
    if (!m_selectionWindow)
        m_selectionWindow = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -1, -1, 1, 1, 0, 0, 0);
    // The selection is named per screen: screen 0 gives "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    const Atom selection = XInternAtom(dpy, name.constData(), False);
    XSetSelectionOwner(dpy, selection, m_selectionWindow, CurrentTime);
    // XSync makes the server handle the ownership change before the owner is read back, so the
    // result reflects it.
    XSync(dpy, False);
    return XGetSelectionOwner(dpy, selection) == m_selectionWindow;
}

bool AppHarness::releaseCompositorSelection()
{
    Display *dpy = xDisplay();
    if (!dpy)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    const Atom selection = XInternAtom(dpy, name.constData(), False);
    // Ownership is set to None, and success means nobody owns the selection afterwards.
    XSetSelectionOwner(dpy, selection, None, CurrentTime);
    XSync(dpy, False);
    return XGetSelectionOwner(dpy, selection) == None;
}

bool AppHarness::trayHostPresent() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void AppHarness::recordExit(int code)
{
    m_exitCodes.append(code);
    emit exitCodesChanged();
}

bool AppHarness::xClick(int x, int y, int button) const
{
    return x11_input::click(QPoint(x, y), button);
}

bool AppHarness::xMove(int x, int y) const
{
    return x11_input::move(QPoint(x, y));
}

bool AppHarness::xKey(const QString &key) const
{
    return x11_input::key(key);
}

bool AppHarness::saveScreen(const QString &path) const
{
    // Runs the external `import` tool on the root window and blocks until it ends. Only exit
    // status 0 counts as saved; a tool that cannot start gives a negative status and so false.
    return QProcess::execute(
               QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path })
        == 0;
}

void AppHarness::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
    emit openedUrlsChanged();
}

bool AppHarness::xDrag(int fromX, int fromY, int toX, int toY) const
{
    return x11_input::dragByJumps(QPoint(fromX, fromY), QPoint(toX, toY));
}
