#pragma once

#include <QString>
#include <QUrl>

// Addresses that come from the backend or from settings are opened only when
// they name a web page: anything else (file:, javascript:, custom handlers)
// would let a server reply start local programs.
class WebLink {
public:
    static bool isAllowed(const QUrl &url);
    // Lenient parsing as a user would type it; an empty URL when not allowed.
    static QUrl parse(const QString &text);
};
