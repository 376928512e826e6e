/*
 * Accepts only valid http or https addresses that name a host, and hands just those to the
 * desktop's default handler.
 */
#include "hub/actions/web_url.h"

#include <QDesktopServices>

namespace pellaro::platform {

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool openWebUrl(const QUrl &url)
{
    return isWebUrl(url) && QDesktopServices::openUrl(url);
}

} // namespace pellaro::platform
