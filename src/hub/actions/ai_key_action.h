#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace pellaro::platform {

// What a single click of the AI key does, decided from its settings.
struct AiKeyAction {
    enum class Kind { Nothing, OpenUrl, StartApplication, ToggleMainWindow };

    Kind kind = Kind::Nothing;
    QUrl url; // OpenUrl: a web address
    QString applicationPath; // StartApplication: a desktop entry or program

    bool operator==(const AiKeyAction &) const = default;
};

// Type 0 is a web page, type 1 an application.  With its index at 1 the
// entry "url" of the chosen page or application is opened (nothing when it is
// empty, or, for a page, not a web address); with any other index the main
// window is toggled.  Any other type does nothing.
AiKeyAction aiKeyActionFor(
    int typeIndex, int urlIndex, const QVariantMap &urlObj, int appIndex, const QVariantMap &appObj);

} // namespace pellaro::platform
