#pragma once

#include <QUrl>

namespace pellaro::platform {

// Addresses that actions open in the browser come from settings, servers and
// dictated text; only web pages may be opened, never file:, javascript: or a
// custom scheme that starts some other program.
bool isWebUrl(const QUrl &url);

// Opens a web address with the desktop's default handler; false (nothing
// opened) for any other address.
bool openWebUrl(const QUrl &url);

} // namespace pellaro::platform
