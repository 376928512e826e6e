#pragma once

#include "hub_platform.h"

// The hub's desktop side until the settings and the recorder are wired in:
// no web search, the AI key brings the main window forward, no recorder.
// Addresses and files go to the desktop's default handler.
class DefaultHubPlatform final : public HubPlatform {
public:
    QUrl voiceSearchUrl(const QString &text) const override;
    AiKeyAction aiKeyAction() const override;
    void openUrl(const QUrl &url) override;
    void openLocalFile(const QString &path) override;
    int startWavRecorder() override;
    void stopWavRecorder() override;
};
