// The baseline program of the start-up benchmark: a Qt Quick Controls 2 window
// with a tray icon.  It takes the application attributes the program takes, so
// that the comparison measures what the program adds on top of Qt.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setOrganizationName(QStringLiteral("PellaroBench"));
    QCoreApplication::setApplicationName(QStringLiteral("BareWindow"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickWindow::setDefaultAlphaBuffer(true);

    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/bare/bare_window.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QApplication::exec();
}
