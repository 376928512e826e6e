#pragma once

#include "ui/tobrin_plugin.h"

#include <QQmlEngine>
#include <QtQml>

#include <type_traits>
#include <utility>

class QQuickImageProvider;

// The application's QML module as the program and its tests put it together:
// the controls kit first, then the module Tobrin (TobrinPlugin: its name,
// version and order) with the objects behind its singletons and the type of
// its per-request callback, registered for one engine or for a test runner's
// many; and on each engine the import path, the image provider "desktop" and
// the network access that the backend's pictures load through
// (PictureNetworkFactory).  The program's entry hands in its own parts; a
// test program that loads the module's documents hands in stand-ins of the
// same shape through the same calls, so that its documents meet the module
// the program has (state names, event class and all).
class TobrinModule {
public:
    // How the singletons reach the engines.  The program has one engine,
    // which takes each object through Qt's singleton-instance registration.
    // A Qt Quick Test runner makes an engine per test file, and each of them
    // is handed the same object, which stays its owner's.
    enum class Engines { One, Many };

    // What registers the module's four parts.
    using Parts = TobrinPlugin::Parts;

    TobrinModule() = delete;

    // The parts of a run: `Callback` becomes the creatable type "NetworkCB",
    // and the singletons "AppInfo", "SettingsHelper" and "BizDelegate" are
    // the objects the sources give.  A source is an object or a function
    // that returns one; a function is called once, in the module's order,
    // while the module registers (the program's objects are made on first
    // use, the hub among them).
    template <typename Callback, typename AppInfoSource, typename SettingsSource, typename HubSource>
    static Parts parts(
        AppInfoSource appInfo, SettingsSource settings, HubSource hub, Engines engines = Engines::One)
    {
        return { singleton("AppInfo", std::move(appInfo), engines),
            singleton("SettingsHelper", std::move(settings), engines), creatable<Callback>("NetworkCB"),
            singleton("BizDelegate", std::move(hub), engines) };
    }

    // A registrar of the singleton `name`, the object `source` gives.
    template <typename Source>
    static TobrinPlugin::Registrar singleton(const char *name, Source source, Engines engines)
    {
        return [name, source = std::move(source), engines] {
            auto *object = objectOf(source);
            using Object = std::remove_pointer_t<decltype(object)>;
            if (engines == Engines::One) {
                qmlRegisterSingletonInstance<Object>(
                    TobrinPlugin::uri, TobrinPlugin::major, TobrinPlugin::minor, name, object);
                return;
            }
            qmlRegisterSingletonType<Object>(TobrinPlugin::uri, TobrinPlugin::major, TobrinPlugin::minor,
                name, [object](QQmlEngine *, QJSEngine *) -> QObject * {
                    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
                    return object;
                });
        };
    }

    // A registrar of the creatable type `name`.
    template <typename T> static TobrinPlugin::Registrar creatable(const char *name)
    {
        return
            [name] { qmlRegisterType<T>(TobrinPlugin::uri, TobrinPlugin::major, TobrinPlugin::minor, name); };
    }

    // Installs the kit, then registers the module with `parts`.  Once per
    // process, after the GUI application object exists and before an engine
    // loads a document.
    static void registerTypes(const Parts &parts);

    // Readies an engine for the module's documents: ":/qt/qml" among its
    // import paths, the image provider "desktop", `desktop` when given (a
    // test's recording one) or else a DesktopImageProvider, and the shared
    // PictureNetworkFactory.  The engine takes the provider.  Before the
    // engine loads anything: the factory cannot be changed afterwards.
    static void prepareEngine(QQmlEngine &engine, QQuickImageProvider *desktop = nullptr);

private:
    template <typename Source> static auto *objectOf(const Source &source)
    {
        if constexpr (std::is_invocable_v<const Source &>)
            return source();
        else
            return source;
    }
};
