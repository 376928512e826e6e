#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace pellaro::platform {

class GlobalShortcut;
class ShortcutGrabber;

// The OCR shortcut behind the settings switch: the stored key names joined
// with "+" make the combination.  A switch that cannot register leaves no
// shortcut behind and says so, so the UI does not show it on.
class OcrShortcutSwitch : public QObject {
    Q_OBJECT
public:
    // `grabber` null: the process's X11 grabber.
    explicit OcrShortcutSwitch(QObject *parent = nullptr, ShortcutGrabber *grabber = nullptr);
    ~OcrShortcutSwitch() override;

    // Off: releases the shortcut, true.  On: replaces any shortcut by one for
    // `keyNames`; false (and no shortcut) when it cannot be registered.
    bool switchOcrTrans(bool on, const QStringList &keyNames);
    bool isOn() const { return shortcut_ != nullptr; }

signals:
    void activated();

private:
    void release();

    ShortcutGrabber *grabber_;
    std::unique_ptr<GlobalShortcut> shortcut_;
};

} // namespace pellaro::platform
