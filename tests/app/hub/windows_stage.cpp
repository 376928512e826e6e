#include "windows_stage.h"

#include "core/settings_helper.h"
#include "fakes/fake_app_info.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "ui/desktop_image_provider.h"
#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml>

WindowsStage::WindowsStage(BizDelegate *hub, SettingsHelper &settings)
    : appInfo_(std::make_unique<FakeAppInfo>(QStringLiteral("en_US")))
{
    QVariantList languages;
    for (const char *name : { "Chinese", "English", "Cantonese", "Shanghainese", "Minnanese", "Russian",
             "Japanese", "Korean", "Thai", "Vietnamese" })
        languages << QVariantMap { { "name", QString::fromLatin1(name) } };
    appInfo_->recg_Lang_list = languages;

    Kit::install();
    using Slot = TobrinPlugin::Slot;
    const char *uri = TobrinPlugin::uri;
    FakeAppInfo *appInfo = appInfo_.get();
    SettingsHelper *helper = &settings;
    TobrinPlugin::provide(
        Slot::AppInfo, [appInfo, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "AppInfo", appInfo); });
    TobrinPlugin::provide(Slot::SettingsHelper,
        [helper, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "SettingsHelper", helper); });
    TobrinPlugin::provide(Slot::NetworkCB, [uri] { qmlRegisterType<NetworkCB>(uri, 1, 0, "NetworkCB"); });
    TobrinPlugin::provide(
        Slot::BizDelegate, [hub, uri] { qmlRegisterSingletonInstance(uri, 1, 0, "BizDelegate", hub); });
    TobrinPlugin::registerTypes();

    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral(":/qt/qml"));
    engine_->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    engine_->addImageProvider(QStringLiteral("desktop"), new DesktopImageProvider);
}

WindowsStage::~WindowsStage()
{
    delete root_;
    engine_.reset();
}

QObject *WindowsStage::create(QString *error)
{
    QQmlComponent component(engine_.get());
    component.setData("import QtQuick 2.15\n"
                      "import Tobrin 1.0\n"
                      "QtObject {\n"
                      "    property var popup: HuaciToolWindow {}\n"
                      "    property var ocr: OcrWindow {}\n"
                      "    property var launcher: ScreenshotLauncher {}\n"
                      "}\n",
        QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/res/E2e.qml")));
    root_ = component.create();
    if (!root_ && error)
        *error = component.errorString();
    return root_;
}

QObject *WindowsStage::popup() const
{
    return root_ ? qvariant_cast<QObject *>(root_->property("popup")) : nullptr;
}

QObject *WindowsStage::ocr() const
{
    return root_ ? qvariant_cast<QObject *>(root_->property("ocr")) : nullptr;
}

QObject *WindowsStage::launcher() const
{
    return root_ ? qvariant_cast<QObject *>(root_->property("launcher")) : nullptr;
}

QObject *WindowsStage::overlay() const
{
    QObject *made = launcher();
    return made ? qvariant_cast<QObject *>(made->property("overlay")) : nullptr;
}

namespace stage_input {

bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool drag(QPoint from, QPoint to)
{
    QStringList args { "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2",
        "mousedown", "1", "sleep", "0.1" };
    // Relative moves go through XTest as real motion (a warp would not).
    constexpr int steps = 4;
    QPoint at = from;
    for (int i = 1; i <= steps; ++i) {
        const QPoint next(
            from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps);
        args << "mousemove_relative"
             << "--" << QString::number(next.x() - at.x()) << QString::number(next.y() - at.y()) << "sleep"
             << "0.1";
        at = next;
    }
    args << "mouseup"
         << "1"
         << "sleep"
         << "0.3";
    return xdotool(args);
}

bool clickAt(QWindow *window, QPointF global)
{
    if (!window)
        return false;
    // The X server counts device pixels; Qt's positions are scaled by the
    // window's ratio when the program scales for the screen's density.
    const QPoint at = (global * window->devicePixelRatio()).toPoint();
    return xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
}

bool clickItem(QQuickItem *item)
{
    if (!item)
        return false;
    return clickAt(item->window(), item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)));
}

namespace {

// What xwininfo tells of one window, or nothing when it does not know it.
QString xwininfo(QWindow *window)
{
    if (!window || !window->handle())
        return {};
    QProcess process;
    process.start(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window->winId()) });
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int xwininfoField(const QString &info, const QString &field)
{
    const QRegularExpression line(
        QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    return line.match(info).captured(1).toInt();
}

// Items a view makes (a repeater's, a loader's) have no object parent of the
// scene: they are found through the visual tree.
QQuickItem *findInScene(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = findInScene(item, name))
            return found;
    }
    return nullptr;
}

} // namespace

QRect xGeometry(QWindow *window)
{
    const QString info = xwininfo(window);
    if (info.isEmpty())
        return {};
    return QRect(xwininfoField(info, QStringLiteral("Absolute upper-left X")),
        xwininfoField(info, QStringLiteral("Absolute upper-left Y")),
        xwininfoField(info, QStringLiteral("Width")), xwininfoField(info, QStringLiteral("Height")));
}

bool xViewable(QWindow *window)
{
    return xwininfo(window).contains(QLatin1String("Map State: IsViewable"));
}

QQuickItem *child(QObject *window, const char *name)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick)
        return nullptr;
    if (auto *item = quick->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    if (auto *item = quick->contentItem()->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    return findInScene(quick->contentItem(), QLatin1String(name));
}

} // namespace stage_input
