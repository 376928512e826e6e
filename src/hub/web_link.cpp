/*
 * Checks and parses addresses before they are opened: only valid http or https URLs that name a
 * host pass.
 */
#include "web_link.h"

bool WebLink::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl WebLink::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return isAllowed(url) ? url : QUrl();
}
