/*
 * Fake permission probe. Its checks return the public fields, and its calls list logs each check
 * and request by name in call order, so tests can see which permission a number reached.
 */
#pragma once

#include "platform/permission_probe.h"

#include <QStringList>

// Answers with fixed values and records every call by name.
class FakePermissionProbe final : public pellaro::platform::PermissionProbe {
public:
    bool accessibility = false;
    bool bluetooth = false;
    bool screen = false;
    QStringList calls;

    bool checkAccessibilityPermission() override { return record("checkAccessibility", accessibility); }
    void requestAccessibilityPermission() override { calls << "requestAccessibility"; }
    bool checkBluetoothPermission() override { return record("checkBluetooth", bluetooth); }
    void requestBluetoothPermission() override { calls << "requestBluetooth"; }
    bool checkRecordScreenPermission() override { return record("checkRecordScreen", screen); }
    void requestRecordScreenPermission() override { calls << "requestRecordScreen"; }

private:
    // Logs the name before returning the fixed answer, so a check is listed even when it answers
    // false.
    bool record(const char *name, bool value)
    {
        calls << name;
        return value;
    }
};
