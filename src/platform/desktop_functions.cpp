/*
 * Free functions that forward to the process's desktop backends. Permission checks and requests go
 * to the permission probe from DesktopBackends and key events to its key injector. The clipboard
 * and window calls go straight to Qt. pasteText builds on postKeyboardEvent, so it sends nothing
 * when the injector is unavailable.
 */
#include "platform/desktop_functions.h"

#include "platform/key_injector.h"
#include "platform/mac_key_codes.h"
#include "platform/permission_probe.h"
#include "platform/x11/desktop_backends.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>

namespace pellaro::platform {

bool checkAccessibilityPermission()
{
    return DesktopBackends::permissionProbe().checkAccessibilityPermission();
}

void requestAccessibilityPermission()
{
    DesktopBackends::permissionProbe().requestAccessibilityPermission();
}

bool checkBluetoothPermission()
{
    return DesktopBackends::permissionProbe().checkBluetoothPermission();
}

void requestBluetoothPermission()
{
    DesktopBackends::permissionProbe().requestBluetoothPermission();
}

bool checkRecordScreenPermission()
{
    return DesktopBackends::permissionProbe().checkRecordScreenPermission();
}

void requestRecordScreenPermission()
{
    DesktopBackends::permissionProbe().requestRecordScreenPermission();
}

void postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown)
{
    KeyInjector &injector = DesktopBackends::keyInjector();
    // Checked here, so callers need no check of their own; the injector's false result for an
    // unknown key is ignored.
    if (!injector.isAvailable()) {
        std::puts("没有辅助功能权限，无法模拟键盘事件");
        std::puts("没有权限，无法模拟键盘事件");
        std::fflush(stdout);
        return;
    }
    injector.postKeyboardEvent(keyCode, flags, keyDown);
}

void putClipboard(const QString &text)
{
    // A null clipboard is skipped and the text is dropped.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

void pasteText()
{
    // x11KeyStroke turns Command into Control, so this pair is Control+V down, then Control+V up.
    postKeyboardEvent(mac_key::V, mac_key::FlagCommand, true);
    postKeyboardEvent(mac_key::V, mac_key::FlagCommand, false);
}

void setMacTranslucentBackground(QWindow *window)
{
    if (!window)
        return;
    // Input transparency is cleared so the popup can be clicked.
    window->setFlag(Qt::WindowTransparentForInput, false);
    window->setFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace pellaro::platform
