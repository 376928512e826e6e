#pragma once

#include "hub/hub_platform.h"

class SettingsHelper;

// The hub's desktop side in the program: the user's settings and the X11
// layers (clipboard, XTest keys, global shortcuts, the selection monitor,
// window activation).  Applications start without a shell.
class DesktopHubPlatform final : public HubPlatform {
public:
    explicit DesktopHubPlatform(SettingsHelper &settings);

    int voiceSearchIndex() const override;
    QVariantMap voiceSearchUrlMap() const override;
    AiKeySettings aiKeySettings() const override;
    QStringList ocrHotkey() const override;
    void openUrl(const QUrl &url) override;
    bool startApplication(const QString &path) override;
    void putClipboard(const QString &text) override;
    void putClipboardImage(const QImage &image) override;
    void pasteText() override;
    bool checkPermission(int index) override;
    void requestPermission(int index) override;
    pellaro::platform::ShortcutGrabber *shortcutGrabber() override { return nullptr; }
    bool openHuaci(SelectionCallback callback) override;
    void closeHuaci() override;
    void activateWindow(QWindow *window) override;
    // The program's WAV recorder (audio/wav_record_helper.h).
    int startWavRecorder() override;
    void stopWavRecorder() override;
    void bindRecording(RecordingSink sink) override { recordingSink_ = std::move(sink); }

private:
    SettingsHelper *settings_;
    RecordingSink recordingSink_;
};
