/*
 * Builds a search address from the engine's home page, a fixed path and one percent-encoded query
 * parameter. voiceSearch opens it in the browser.
 */
#include "hub/actions/voice_search.h"

#include "hub/actions/web_url.h"

namespace pellaro::platform {

QUrl voiceSearchUrl(const QString &text, int engineIndex, const QVariantMap &homePages)
{
    if (text.isEmpty())
        return {};
    QString path;
    QString key;
    if (engineIndex == 0) {
        path = QStringLiteral("/s");
        key = QStringLiteral("wd");
    } else if (engineIndex == 1 || engineIndex == 2) {
        path = QStringLiteral("/search");
        key = QStringLiteral("q");
    } else {
        return {};
    }
    // A missing home page entry leaves only the path, such as "/search", which must still pass
    // isWebUrl.
    QUrl url(homePages.value(QString::number(engineIndex)).toString() + path, QUrl::TolerantMode);
    if (!isWebUrl(url))
        return {};
    // toPercentEncoding escapes everything but unreserved characters, so "a&b c" becomes
    // "q=a%26b%20c". StrictMode keeps the encoded text exactly as given.
    url.setQuery(
        key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
    return url;
}

bool voiceSearch(const QString &text, int engineIndex, const QVariantMap &homePages)
{
    const QUrl url = voiceSearchUrl(text, engineIndex, homePages);
    // An empty address is never handed to openWebUrl.
    return !url.isEmpty() && openWebUrl(url);
}

} // namespace pellaro::platform
