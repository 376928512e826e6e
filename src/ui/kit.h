#pragma once

// The controls kit "Tobrin.Kit" 1.0: QML types under :/qt/qml/Tobrin/Kit, its
// Quick Controls style and icon font, and the few types that need C++
// (QrCode, Resolver, WindowHelper, ScreenCapture).
//
// install() must run after the GUI application object exists and before any
// QML that imports QtQuick.Controls is loaded, because the style is fixed at
// the first such import.  The engine needs ":/qt/qml" (or "qrc:/qt/qml") on
// its import path.  Calling it twice is harmless.
class Kit {
public:
    static constexpr const char *uri = "Tobrin.Kit";
    static constexpr const char *styleUrl = ":/qt/qml/Tobrin/Kit/Style";

    Kit() = delete;

    static void install();
    // Family name of the icon font, empty until install() ran.
    static const char *iconFontFamily();
};
