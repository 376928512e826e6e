/*
 * Declares the fake desktop side, whose answers are plain public fields a test may set before or
 * between the hub's calls. These cover the voice search index and home pages, the AI key settings,
 * the OCR hotkey (Ctrl+Shift+X by default), the shortcut grabber, the permission answer and the
 * recorder's start result. Every action only logs to the HubLog given at construction.
 */
#pragma once

#include "hub/hub_platform.h"
#include "hub_log.h"
#include "platform/shortcut_grabber.h"

#include <QPointer>

#include <memory>

// The desktop side with settings the test chooses; every desktop action is
// only logged.  The selection monitor keeps its callback so that the test can
// play a selection.
class FakeHubPlatform final : public HubPlatform {
public:
    explicit FakeHubPlatform(std::shared_ptr<HubLog> log);

    int voiceSearchIndex() const override { return searchIndex; }
    QVariantMap voiceSearchUrlMap() const override { return searchHomePages; }
    AiKeySettings aiKeySettings() const override { return aiKey; }
    QStringList ocrHotkey() const override { return hotkey; }
    void openUrl(const QUrl &url) override;
    bool startApplication(const QString &path) override;
    void putClipboard(const QString &text) override;
    void putClipboardImage(const QImage &image) override;
    void pasteText() override;
    bool checkPermission(int index) override;
    void requestPermission(int index) override;
    // Returns the QPointer's target, which is null until a test sets a grabber and again once that
    // grabber is deleted.
    pellaro::platform::ShortcutGrabber *shortcutGrabber() override { return grabber; }
    bool openHuaci(SelectionCallback callback) override;
    void closeHuaci() override;
    void activateWindow(QWindow *window) override;
    int startWavRecorder() override;
    void stopWavRecorder() override;

    int searchIndex = 0;
    QVariantMap searchHomePages;
    AiKeySettings aiKey;
    QStringList hotkey { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("X") };
    QPointer<pellaro::platform::ShortcutGrabber> grabber;
    bool granted = true;
    bool canWatchSelections = true;
    // Set by openHuaci and cleared by closeHuaci; a test calls it to play a selection, so it must
    // be set first.
    SelectionCallback selectionCallback;
    QImage clipboardImage;
    int startResult = 1;

private:
    std::shared_ptr<HubLog> log_;
};
