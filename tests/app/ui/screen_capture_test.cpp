// The screenshot overlay's geometry (normalised selection, device pixels,
// tool bar and popup placement) and the crop of the provider's picture.
#include "ui/desktop_image_provider.h"
#include "ui/screen_capture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest>

using namespace pellaro::ui;

class ScreenCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void normalisedSelection_data();
    void normalisedSelection();
    void devicePixels_data();
    void devicePixels();
    void toolBar_data();
    void toolBar();
    void placeInside_data();
    void placeInside();
    void cropTakesTheServedPicture();
    void cropRefusesEmptyAndUnknown_data();
    void cropRefusesEmptyAndUnknown();
    void cropReleasesThePicture();
    void refusedCropKeepsThePicture();
    void releaseForgetsOnlyItsOwnPicture_data();
    void releaseForgetsOnlyItsOwnPicture();
};

// Rows give a drag as a rectangle whose width or height may be negative, and expect the rectangle
// with its origin at the top left. For example, "up-left" starts at (40, 60) and moves by (-30,
// -40), so it spans x 10 to 40 and y 20 to 60, giving QRect(10, 20, 30, 40). Rows with zero width
// or zero height are not capturable, and one pixel square is the smallest selection accepted.
void ScreenCaptureTest::normalisedSelection_data()
{
    QTest::addColumn<QRectF>("dragged");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("capturable");
    QTest::newRow("down-right") << QRectF(10, 20, 30, 40) << QRect(10, 20, 30, 40) << true;
    QTest::newRow("up-left") << QRectF(40, 60, -30, -40) << QRect(10, 20, 30, 40) << true;
    QTest::newRow("left only") << QRectF(40, 20, -30, 40) << QRect(10, 20, 30, 40) << true;
    QTest::newRow("up only") << QRectF(10, 60, 30, -40) << QRect(10, 20, 30, 40) << true;
    // The edges round one by one rather than the sizes: left 10.4 gives 10, right 39.8 gives 40,
    // top 20.6 gives 21 and bottom 60.2 gives 60, so the size is 30 by 39.
    QTest::newRow("fractions round to pixels")
        << QRectF(10.4, 20.6, 29.4, 39.6) << QRect(10, 21, 30, 39) << true;
    QTest::newRow("click") << QRectF(10, 20, 0, 0) << QRect(10, 20, 0, 0) << false;
    QTest::newRow("a line across") << QRectF(10, 20, 50, 0) << QRect(10, 20, 50, 0) << false;
    // A zero-width drag upwards still flips: y becomes 20 - 50 = -30 with height 50, and
    // canCapture still refuses it for its zero width.
    QTest::newRow("a line down") << QRectF(10, 20, 0, -50) << QRect(10, -30, 0, 50) << false;
    QTest::newRow("under half a pixel") << QRectF(10, 20, 0.4, 0.4) << QRect(10, 20, 0, 0) << false;
    QTest::newRow("one pixel") << QRectF(10, 20, 1, 1) << QRect(10, 20, 1, 1) << true;
}

// The four fields are compared one by one, and canCapture is judged on the normalised rectangle,
// not on the drag.
void ScreenCaptureTest::normalisedSelection()
{
    QFETCH(QRectF, dragged);
    QFETCH(QRect, expected);
    QFETCH(bool, capturable);
    const QRect got = pellaro::ui::normalisedSelection(dragged);
    QCOMPARE(got.x(), expected.x());
    QCOMPARE(got.y(), expected.y());
    QCOMPARE(got.width(), expected.width());
    QCOMPARE(got.height(), expected.height());
    QCOMPARE(canCapture(got), capturable);
}

// Each coordinate is multiplied by the ratio and then clipped to the 2560 by 1600 picture. For
// example, at ratio 1.5, (10, 20, 30, 40) becomes (15, 30, 45, 60).
void ScreenCaptureTest::devicePixels_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("ratio 1") << QRect(10, 20, 30, 40) << 1.0 << QRect(10, 20, 30, 40);
    QTest::newRow("ratio 2") << QRect(10, 20, 30, 40) << 2.0 << QRect(20, 40, 60, 80);
    QTest::newRow("ratio 1.5") << QRect(10, 20, 30, 40) << 1.5 << QRect(15, 30, 45, 60);
    // 1270 × 2 = 2540 and 790 × 2 = 1580. The scaled 60 by 80 would pass the picture's right and
    // bottom edges, so it is cut to 2560 - 2540 = 20 by 1600 - 1580 = 20.
    QTest::newRow("clipped at the picture's edge")
        << QRect(1270, 790, 30, 40) << 2.0 << QRect(2540, 1580, 20, 20);
    QTest::newRow("no ratio counts as 1") << QRect(10, 20, 30, 40) << 0.0 << QRect(10, 20, 30, 40);
}

void ScreenCaptureTest::devicePixels()
{
    QFETCH(QRect, selection);
    QFETCH(qreal, ratio);
    QFETCH(QRect, expected);
    QCOMPARE(devicePixelRect(selection, ratio, QSize(2560, 1600)), expected);
}

// All rows imply an 8 pixel gap between the bar and the selection. The bar's right edge follows
// the selection's right edge (600 - 320 = 280), clamped at the screen's left. It goes below if it
// fits (300 + 100 + 8 = 408), otherwise above (600 - 8 - 32 = 560). When neither fits, it goes
// inside the bottom (800 - 8 - 32 = 760).
void ScreenCaptureTest::toolBar_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("expected");
    // A 320 by 32 bar on a 1280 by 800 screen.
    QTest::newRow("under the selection, right edges aligned")
        << QRect(400, 300, 200, 100) << QPoint(280, 408);
    QTest::newRow("narrow selection at the left edge") << QRect(5, 300, 40, 40) << QPoint(0, 348);
    QTest::newRow("no room below: above") << QRect(400, 600, 200, 180) << QPoint(280, 560);
    QTest::newRow("whole height: inside the bottom") << QRect(0, 0, 1280, 800) << QPoint(960, 760);
    // Below, 800 + 8 + 32 passes 800, so the bar goes above at 770 - 8 - 32 = 730. x is 1280 - 320
    // = 960.
    QTest::newRow("ends at the bottom right corner") << QRect(1200, 770, 80, 30) << QPoint(960, 730);
}

// Besides the exact position, every row must leave the whole bar on the screen.
void ScreenCaptureTest::toolBar()
{
    QFETCH(QRect, selection);
    QFETCH(QPoint, expected);
    const QRect screen(0, 0, 1280, 800);
    const QSize bar(320, 32);
    const QPoint at = toolBarPosition(selection, bar, screen);
    QCOMPARE(at, expected);
    QVERIFY(screen.contains(QRect(at, bar)));
}

// The area's bottom is 30 + 770 = 800. A popup that would pass the right edge moves to 1280 - 300
// = 980, one past the bottom moves to 800 - 150 = 650, and one above the panel moves down to y 30.
void ScreenCaptureTest::placeInside_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expected");
    // A 300 by 150 popup in an area that leaves a 30 pixel panel at the top.
    QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 200);
    QTest::newRow("right edge") << QPoint(1200, 200) << QPoint(980, 200);
    QTest::newRow("bottom edge") << QPoint(100, 790) << QPoint(100, 650);
    QTest::newRow("under the panel") << QPoint(100, 10) << QPoint(100, 30);
    QTest::newRow("off the top left") << QPoint(-50, -50) << QPoint(0, 30);
}

void ScreenCaptureTest::placeInside()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, expected);
    QCOMPARE(pellaro::ui::placeInside(point, QSize(300, 150), QRect(0, 30, 1280, 770)), expected);
}

namespace {
// A window painted in two known colours, left half and right half.
class TwoColours : public QRasterWindow {
public:
    static constexpr QRgb left = 0xff12ab34;
    static constexpr QRgb right = 0xffc01050;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The right half starts at width() / 2 and takes width() - width() / 2, so an odd width
        // leaves no unpainted column.
        painter.fillRect(0, 0, width() / 2, height(), QColor::fromRgb(left));
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor::fromRgb(right));
    }
};
} // namespace

// The crop of the provider's picture over the window holds exactly its
// pixels, whatever the screen shows after the picture was taken.
void ScreenCaptureTest::cropTakesTheServedPicture()
{
    // The window covers x 100 to 300. Its left colour is on screen x 100 to 200 and its right
    // colour on 200 to 300, so the crop from x 150 must have 50 columns of each colour.
    TwoColours window;
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(100, 100, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.position(), QPoint(100, 100));
    // This pause lets the painted window reach the screen before the grab.
    QTest::qWait(200);

    DesktopImageProvider provider;
    QSize size;
    // The requested 10 by 10 has no effect: the reported size is the primary screen's. The id "5"
    // is the one the crop must name.
    provider.requestPixmap(QStringLiteral("5"), &size, QSize(10, 10));
    QCOMPARE(size, QGuiApplication::primaryScreen()->size());
    // The window is hidden before the crop, so the colours can only come from the picture taken at
    // the request.
    window.hide();

    ScreenCapture capture;
    // With ratio 1.0, selection coordinates are used as picture pixels unchanged.
    const QImage image = capture.crop(QStringLiteral("5"), QRect(150, 120, 100, 40), 1.0);
    QCOMPARE(image.size(), QSize(100, 40));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = x < 50 ? TwoColours::left : TwoColours::right;
            // Setting the alpha byte compares only the colour, whatever alpha the grab carries.
            QCOMPARE(image.pixel(x, y) | 0xff000000, expected);
        }
    }
}

// Each row first has a picture taken under id "7". The rows then ask for a zero-width selection,
// an id that was never requested, or a selection lying wholly beyond the picture.
void ScreenCaptureTest::cropRefusesEmptyAndUnknown_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QRect>("selection");
    QTest::newRow("empty selection") << QStringLiteral("7") << QRect(10, 10, 0, 5);
    QTest::newRow("another picture's id") << QStringLiteral("8") << QRect(10, 10, 5, 5);
    QTest::newRow("outside the picture") << QStringLiteral("7") << QRect(5000, 5000, 5, 5);
}

void ScreenCaptureTest::cropRefusesEmptyAndUnknown()
{
    QFETCH(QString, id);
    QFETCH(QRect, selection);
    DesktopImageProvider provider;
    QSize size;
    provider.requestPixmap(QStringLiteral("7"), &size, QSize());
    QVERIFY(!size.isEmpty());
    ScreenCapture capture;
    QVERIFY(capture.crop(id, selection, 1.0).isNull());
}

// The screen may show private content: once the crop is taken, the provider
// holds the picture no longer, and the same id gives nothing.
void ScreenCaptureTest::cropReleasesThePicture()
{
    DesktopImageProvider provider;
    QSize size;
    provider.requestPixmap(QStringLiteral("9"), &size, QSize());
    QVERIFY(!size.isEmpty());
    ScreenCapture capture;
    QCOMPARE(capture.crop(QStringLiteral("9"), QRect(10, 10, 20, 20), 1.0).size(), QSize(20, 20));
    // Both the static holdsPicture and a lookup by the same id show the picture is gone after one
    // successful crop.
    QVERIFY(!DesktopImageProvider::holdsPicture());
    QVERIFY(DesktopImageProvider::picture(QStringLiteral("9")).isNull());
    QVERIFY(capture.crop(QStringLiteral("9"), QRect(10, 10, 20, 20), 1.0).isNull());
}

// A selection that gives no crop leaves the picture for the next selection
// on the same overlay.
void ScreenCaptureTest::refusedCropKeepsThePicture()
{
    DesktopImageProvider provider;
    QSize size;
    provider.requestPixmap(QStringLiteral("10"), &size, QSize());
    ScreenCapture capture;
    // Two refused crops in a row, empty and out of bounds, must not use up the picture that the
    // later 4 by 3 crop takes.
    QVERIFY(capture.crop(QStringLiteral("10"), QRect(10, 10, 0, 5), 1.0).isNull());
    QVERIFY(capture.crop(QStringLiteral("10"), QRect(5000, 5000, 5, 5), 1.0).isNull());
    QVERIFY(!DesktopImageProvider::picture(QStringLiteral("10")).isNull());
    QCOMPARE(capture.crop(QStringLiteral("10"), QRect(0, 0, 4, 3), 1.0).size(), QSize(4, 3));
}

// Only the current picture's own id "11" releases it. An older id, or an empty one, leaves both
// the picture and holdsPicture in place.
void ScreenCaptureTest::releaseForgetsOnlyItsOwnPicture_data()
{
    QTest::addColumn<QString>("released");
    QTest::addColumn<bool>("kept");
    QTest::newRow("its own id") << QStringLiteral("11") << false;
    QTest::newRow("an older overlay's id") << QStringLiteral("10") << true;
    QTest::newRow("an empty id") << QString() << true;
}

// An overlay that closes lets go of its picture, never of a newer one's.
void ScreenCaptureTest::releaseForgetsOnlyItsOwnPicture()
{
    QFETCH(QString, released);
    QFETCH(bool, kept);
    DesktopImageProvider provider;
    QSize size;
    provider.requestPixmap(QStringLiteral("11"), &size, QSize());
    ScreenCapture capture;
    capture.release(released);
    QCOMPARE(!DesktopImageProvider::picture(QStringLiteral("11")).isNull(), kept);
    QCOMPARE(DesktopImageProvider::holdsPicture(), kept);
}

QTEST_MAIN(ScreenCaptureTest)
#include "screen_capture_test.moc"
