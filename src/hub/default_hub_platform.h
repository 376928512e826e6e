#pragma once

#include "hub/hub_platform.h"

// The hub's desktop side when the program has installed none (tools and
// tests that need a hub but no desktop): the settings' defaults, no clipboard,
// keys, selection monitor or recorder.  Web addresses still go to the
// desktop's default handler.
class DefaultHubPlatform final : public HubPlatform {
public:
    int voiceSearchIndex() const override { return 0; }
    QVariantMap voiceSearchUrlMap() const override { return {}; }
    AiKeySettings aiKeySettings() const override { return {}; }
    QStringList ocrHotkey() const override;
    void openUrl(const QUrl &url) override;
    bool startApplication(const QString &) override { return false; }
    void putClipboard(const QString &) override { }
    void putClipboardImage(const QImage &) override { }
    void pasteText() override { }
    // Nothing is granted without a desktop; unknown numbers read as granted.
    bool checkPermission(int index) override { return index < 1 || index > 3; }
    void requestPermission(int) override { }
    pellaro::platform::ShortcutGrabber *shortcutGrabber() override { return nullptr; }
    bool openHuaci(SelectionCallback) override { return false; }
    void closeHuaci() override { }
    void activateWindow(QWindow *window) override;
    int startWavRecorder() override { return 0; }
    void stopWavRecorder() override { }
};
