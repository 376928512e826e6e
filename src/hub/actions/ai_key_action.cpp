/*
 * Chooses the AI key's action from its type. An index of 1 uses the page's or application's
 * configured "url" entry, and any other index toggles the main window. An empty `{}` result means
 * Kind::Nothing.
 */
#include "hub/actions/ai_key_action.h"

#include "hub/actions/web_url.h"

namespace pellaro::platform {

AiKeyAction aiKeyActionFor(
    int typeIndex, int urlIndex, const QVariantMap &urlObj, int appIndex, const QVariantMap &appObj)
{
    using Kind = AiKeyAction::Kind;
    const QString entry = QStringLiteral("url");
    if (typeIndex == 0) {
        if (urlIndex != 1)
            return { Kind::ToggleMainWindow, {}, {} };
        const QString text = urlObj.value(entry).toString();
        if (text.isEmpty())
            return {};
        const QUrl url(text, QUrl::TolerantMode);
        // Only text that isWebUrl accepts after tolerant parsing becomes OpenUrl. Anything else
        // does nothing instead of falling back to toggling the window.
        if (!isWebUrl(url))
            return {};
        return { Kind::OpenUrl, url, {} };
    }
    if (typeIndex == 1) {
        if (appIndex != 1)
            return { Kind::ToggleMainWindow, {}, {} };
        const QString path = appObj.value(entry).toString();
        if (path.isEmpty())
            return {};
        // The application path is checked only for being non-empty.
        return { Kind::StartApplication, {}, path };
    }
    return {};
}

} // namespace pellaro::platform
