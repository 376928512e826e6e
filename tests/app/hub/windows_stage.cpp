/*
 * Builds the Tobrin QML windows for tests. The constructor registers the module with a fake
 * application information object, the given settings and the hub, then makes and prepares an
 * engine. create() makes one root object holding the popup, OCR window and launcher, and the
 * accessors read them back as properties of that root.
 */
#include "windows_stage.h"

#include "core/settings_helper.h"
#include "fake_app_info.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "ui/tobrin_module.h"

#include <QQmlComponent>
#include <QQmlEngine>

WindowsStage::WindowsStage(BizDelegate *hub, SettingsHelper &settings)
    : appInfo_(std::make_unique<FakeAppInfo>(QStringLiteral("en_US")))
{
    // Each language becomes a map with a single "name" key, the form stored in recg_Lang_list.
    QVariantList languages;
    for (const char *name : { "Chinese", "English", "Cantonese", "Shanghainese", "Minnanese", "Russian",
             "Japanese", "Korean", "Thai", "Vietnamese" })
        languages << QVariantMap { { "name", QString::fromLatin1(name) } };
    appInfo_->recg_Lang_list = languages;

    // Types are registered with the fake, the settings and the hub before the engine is created
    // and prepared.
    TobrinModule::registerTypes(TobrinModule::parts<NetworkCB>(appInfo_.get(), &settings, hub));

    engine_ = std::make_unique<QQmlEngine>();
    TobrinModule::prepareEngine(*engine_);
    engine_->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
}

WindowsStage::~WindowsStage()
{
    // The root is deleted while the engine that made it still exists; the engine goes after it.
    delete root_;
    engine_.reset();
}

QObject *WindowsStage::create(QString *error)
{
    QQmlComponent component(engine_.get());
    // The inline document is given a URL under the module's qrc base path.
    component.setData("import QtQuick 2.15\n"
                      "import Tobrin 1.0\n"
                      "QtObject {\n"
                      "    property var popup: HuaciToolWindow {}\n"
                      "    property var ocr: OcrWindow {}\n"
                      "    property var launcher: ScreenshotLauncher {}\n"
                      "}\n",
        QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/res/E2e.qml")));
    root_ = component.create();
    // error is written only on failure, and only when a pointer was passed.
    if (!root_ && error)
        *error = component.errorString();
    return root_;
}

QObject *WindowsStage::popup() const
{
    // Null before create() or after it failed.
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
