#pragma once

#include <QString>

#include <memory>

class BizDelegate;
class FakeAppInfo;
class QObject;
class QQmlEngine;
class SettingsHelper;

// The word-selection popup, the OCR window and the screenshot launcher as the
// root document makes them, on a hub and settings the test built (an unopened
// SettingsHelper keeps its defaults and writes nothing): the module Tobrin as
// the program registers it, with those and an English application information
// fake with the ten recognition languages, on an engine as the program's.
// One per process (the module's singletons are registered once).
class WindowsStage {
public:
    WindowsStage(BizDelegate *hub, SettingsHelper &settings);
    ~WindowsStage();
    WindowsStage(const WindowsStage &) = delete;
    WindowsStage &operator=(const WindowsStage &) = delete;

    // Null, with `error` set, when the windows could not be made.
    QObject *create(QString *error);

    QObject *popup() const;
    QObject *ocr() const;
    QObject *launcher() const;
    // The overlay the launcher made last, or null.
    QObject *overlay() const;

private:
    std::unique_ptr<FakeAppInfo> appInfo_;
    std::unique_ptr<QQmlEngine> engine_;
    QObject *root_ = nullptr;
};
