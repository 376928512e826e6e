#pragma once

#include "hub_log.h"
#include "hub_platform.h"

#include <memory>

// The desktop side with settings the test chooses; opening and recording are
// only logged.
class FakeHubPlatform final : public HubPlatform {
public:
    explicit FakeHubPlatform(std::shared_ptr<HubLog> log);

    QUrl voiceSearchUrl(const QString &text) const override;
    AiKeyAction aiKeyAction() const override { return aiKey; }
    void openUrl(const QUrl &url) override;
    void openLocalFile(const QString &path) override;
    int startWavRecorder() override;
    void stopWavRecorder() override;

    // "%1" stands for the dictated text.
    QString searchUrlPattern;
    AiKeyAction aiKey { AiKeyAction::ShowMainWindow, {} };
    int startResult = 0;

private:
    std::shared_ptr<HubLog> log_;
};
