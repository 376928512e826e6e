#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace pellaro::platform {

// The mouse's five DPI levels: their labels in the UI and the sensor codes
// the mouse takes and reports, in the same order.
QStringList dpiLevelList();
inline constexpr std::array<int, 5> dpiCodes { 21, 32, 42, 53, 63 };

// What choosing a DPI level sends where.
struct DpiCommand {
    int index = -1; // zero-based level
    int code = 0; // sensor code for the mouse
    QByteArray bizLevel; // one-based level as decimal text, for the service library
    bool toReceiver = false;
    bool toBle = false;

    bool operator==(const DpiCommand &) const = default;
};

// The command for the level labelled `label` (exact text); each transport
// gets it when its connection state is 3 (connected).  Nothing for an
// unknown label.
std::optional<DpiCommand> dpiCommandFor(const QString &label, int hidConnState, int bleConnState);

// Index of a sensor code reported by the mouse, -1 for a code not in the list.
int dpiLevelIndexForCode(int code);

} // namespace pellaro::platform
