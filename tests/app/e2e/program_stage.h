#pragma once

#include "real_hub_rig.h"
#include "scripted_hid_backend.h"
#include "transport_log.h"
#include "virtual_clock.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BizDelegate;
class HIDApiManager;
class QQmlApplicationEngine;
class QQuickWindow;

// The program as its entry puts it together, for the end-to-end tests under
// Xvfb with openbox: settings and data in a home of the stage's own, the
// service library pointed at a backend on 127.0.0.1, the hub with the mouse's
// receiver on the scripted HID library (no mouse over Bluetooth LE), the
// desktop side, and the real root document with its windows.  One per
// process: the QML module and the library start once.
class ProgramStage {
public:
    struct Options {
        std::string backendUrl;
        // The language of the user interface, saved before the start; empty
        // keeps the default.
        QString locale;
        // Further settings of the library, after the backend's.
        std::function<void()> configure;
    };

    ProgramStage();
    ~ProgramStage();
    ProgramStage(const ProgramStage &) = delete;
    ProgramStage &operator=(const ProgramStage &) = delete;

    // False, with `error` set, when the root document did not load.
    bool start(const Options &options, QString *error);
    // Ends the hub and the library, then the user interface.
    void stop();

    // One report of the receiver, as its reader reads it (64 bytes).
    void feed(const std::vector<std::uint8_t> &report);
    // The receiver's report of the serial number 01AB0C.
    static std::vector<std::uint8_t> serialReport();

    BizDelegate *hub() const;
    QQmlApplicationEngine *engine() const { return engine_.get(); }
    // The window of a route of the window router, or null.
    static QQuickWindow *routeWindow(const QString &route);
    // The window as the user sees it, into the artefact folder of the run
    // (PELLARO_ARTEFACT_DIR), when the run keeps artefacts.
    static void saveArtefact(QQuickWindow *window, const QString &name);

private:
    QTemporaryDir home_;
    VirtualClock clock_;
    TransportLog transportLog_ { clock_ };
    std::shared_ptr<ScriptedHidBackend::State> hid_;
    std::unique_ptr<HIDApiManager> manager_;
    std::unique_ptr<RealHubRig> rig_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};
