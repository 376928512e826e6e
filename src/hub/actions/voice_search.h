#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace pellaro::platform {

// The search address for dictated `text` on search engine `engineIndex`,
// whose home page is the entry of `homePages` under the index as decimal
// text.  Engine 0 searches with "/s?wd=", engines 1 and 2 with "/search?q=".
// The text is percent-encoded as a whole, so "&", "+", "#" and "%" stay part
// of the query.  An empty URL when there is nothing to open: empty text, an
// unknown engine, or a home page that is not a web address.
QUrl voiceSearchUrl(const QString &text, int engineIndex, const QVariantMap &homePages);

// Opens `voiceSearchUrl` in the browser; false when nothing was opened.
bool voiceSearch(const QString &text, int engineIndex, const QVariantMap &homePages);

} // namespace pellaro::platform
