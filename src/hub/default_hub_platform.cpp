/*
 * Gives the fallback platform its few real actions: a fixed Ctrl+Shift+X OCR shortcut, web
 * addresses through QDesktopServices, and showing, raising and focusing a non-null window.
 */
#include "hub/default_hub_platform.h"

#include <QDesktopServices>
#include <QWindow>

QStringList DefaultHubPlatform::ocrHotkey() const
{
    return { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("X") };
}

void DefaultHubPlatform::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void DefaultHubPlatform::activateWindow(QWindow *window)
{
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}
