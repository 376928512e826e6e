// A stand-in for "another application" in the X11 tests: one window with one
// text field that takes the focus.  Lines on standard output:
//   READY x y w h   the field's place on the screen, once it has the focus
//   TEXT <percent-encoded text>   after every change of the field's text
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString initial = argc > 1 ? QString::fromUtf8(argv[1]) : QString();

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("text field"));
    field.setText(initial);
    field.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    field.setGeometry(100, 100, 500, 40);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("TEXT %s\n", QUrl::toPercentEncoding(text).constData());
        std::fflush(stdout);
    });
    field.show();
    field.raise();
    field.activateWindow();

    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!field.isActiveWindow() || !field.hasFocus()) {
            field.activateWindow();
            return;
        }
        ready.stop();
        const QPoint topLeft = field.mapToGlobal(QPoint(0, 0));
        std::printf("READY %d %d %d %d\n", topLeft.x(), topLeft.y(), field.width(), field.height());
        std::fflush(stdout);
    });
    ready.start(50);
    return app.exec();
}
