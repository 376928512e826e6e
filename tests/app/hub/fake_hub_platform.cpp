#include "fake_hub_platform.h"

FakeHubPlatform::FakeHubPlatform(std::shared_ptr<HubLog> log)
    : log_(std::move(log))
{
}

QUrl FakeHubPlatform::voiceSearchUrl(const QString &text) const
{
    if (searchUrlPattern.isEmpty())
        return {};
    return QUrl(searchUrlPattern.arg(text));
}

void FakeHubPlatform::openUrl(const QUrl &url)
{
    log_->add(QStringLiteral("platform.openUrl ") + url.toString(QUrl::FullyEncoded));
}

void FakeHubPlatform::openLocalFile(const QString &path)
{
    log_->add(QStringLiteral("platform.openLocalFile ") + path);
}

int FakeHubPlatform::startWavRecorder()
{
    log_->add(QStringLiteral("platform.startWavRecorder"));
    return startResult;
}

void FakeHubPlatform::stopWavRecorder()
{
    log_->add(QStringLiteral("platform.stopWavRecorder"));
}
