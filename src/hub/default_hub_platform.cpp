#include "default_hub_platform.h"

#include <QDesktopServices>

namespace {
constexpr int kNoRecorder = -1;
}

QUrl DefaultHubPlatform::voiceSearchUrl(const QString &) const
{
    return {};
}

AiKeyAction DefaultHubPlatform::aiKeyAction() const
{
    return { AiKeyAction::ShowMainWindow, {} };
}

void DefaultHubPlatform::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void DefaultHubPlatform::openLocalFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int DefaultHubPlatform::startWavRecorder()
{
    return kNoRecorder;
}

void DefaultHubPlatform::stopWavRecorder() { }
