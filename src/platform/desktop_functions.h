#pragma once

#include <QString>
#include <QtGlobal>

class QWindow;

namespace pellaro::platform {

// The desktop functions the hub and the UI call, on the GUI thread.

bool checkAccessibilityPermission();
void requestAccessibilityPermission();
bool checkBluetoothPermission();
void requestBluetoothPermission();
bool checkRecordScreenPermission();
void requestRecordScreenPermission();

// One key event into the focused application; without the means to simulate
// keys it prints two lines and sends nothing.
void postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown);

// Replaces the clipboard (not the mouse selection) with `text`.
void putClipboard(const QString &text);

// The paste shortcut into the focused application: Control+V pressed and
// released, so the application pastes once and no key stays held.
void pasteText();

// Keeps a tool window (the word-selection popup) above ordinary windows and
// taking mouse input.
void setMacTranslucentBackground(QWindow *window);

} // namespace pellaro::platform
