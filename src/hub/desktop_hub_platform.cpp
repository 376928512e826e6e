/*
 * Connects the hub's platform interface to the program. Settings are read through a borrowed
 * SettingsHelper, which must outlive this object, and desktop actions go to the pellaro::platform
 * X11 helpers. The WAV recorder is a process-wide singleton that is rebound to the hub's sink on
 * every start, so its progress reaches the hub's setters.
 */
#include "hub/desktop_hub_platform.h"

#include "audio/wav_record_helper.h"

#include "core/settings_helper.h"
#include "hub/actions/web_url.h"
#include "platform/application_launcher.h"
#include "platform/desktop_functions.h"
#include "platform/permission_probe.h"
#include "platform/x11/desktop_backends.h"
#include "platform/x11/huaci.h"
#include "platform/x11/window_activation.h"

#include <QClipboard>
#include <QGuiApplication>

DesktopHubPlatform::DesktopHubPlatform(SettingsHelper &settings)
    : settings_(&settings)
{
}

int DesktopHubPlatform::voiceSearchIndex() const
{
    return settings_->getVoiceSearchIndex();
}

QVariantMap DesktopHubPlatform::voiceSearchUrlMap() const
{
    return settings_->getVoiceSearchUrlMap();
}

AiKeySettings DesktopHubPlatform::aiKeySettings() const
{
    // Fields follow AiKeySettings' order: type, URL index and map, application index and map. The
    // stored objects are turned into maps here.
    return { settings_->getAikeyTypeIndex(), settings_->getAikeyOneUrlIndex(),
        settings_->getkeyOneUrlObj().toMap(), settings_->getAikeyOneAppIndex(),
        settings_->getkeyOneAppObj().toMap() };
}

QStringList DesktopHubPlatform::ocrHotkey() const
{
    return settings_->getOcrHotkey().toStringList();
}

void DesktopHubPlatform::openUrl(const QUrl &url)
{
    pellaro::platform::openWebUrl(url);
}

bool DesktopHubPlatform::startApplication(const QString &path)
{
    return pellaro::platform::ApplicationLauncher::start(path);
}

void DesktopHubPlatform::putClipboard(const QString &text)
{
    pellaro::platform::putClipboard(text);
}

void DesktopHubPlatform::putClipboardImage(const QImage &image)
{
    // If no clipboard is returned, the image is dropped without notice.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image, QClipboard::Clipboard);
}

void DesktopHubPlatform::pasteText()
{
    pellaro::platform::pasteText();
}

bool DesktopHubPlatform::checkPermission(int index)
{
    return pellaro::platform::DesktopBackends::permissionProbe().checkPremission(index);
}

void DesktopHubPlatform::requestPermission(int index)
{
    pellaro::platform::DesktopBackends::permissionProbe().requestPremission(index);
}

bool DesktopHubPlatform::openHuaci(SelectionCallback callback)
{
    return pellaro::platform::openHuaci(std::move(callback));
}

void DesktopHubPlatform::closeHuaci()
{
    pellaro::platform::closeHuaci();
}

void DesktopHubPlatform::activateWindow(QWindow *window)
{
    pellaro::platform::activateWindow(window);
}

int DesktopHubPlatform::startWavRecorder()
{
    auto *helper = pellaro::audio::WavRecordHelper::Instance();
    // The binding is rebuilt on each start, so a sink set through bindRecording after an earlier
    // recording still applies to the next one.
    pellaro::audio::WavRecordHelper::Binding binding;
    binding.setRecordStates = recordingSink_.setStates;
    binding.setRecordTime = recordingSink_.setTime;
    // The path is read only when the recorder calls this, so a changed setting applies. The lambda
    // copies the settings pointer rather than this.
    binding.wavFilesPath = [settings = settings_] { return settings->getWavFilesPath(); };
    helper->setBinding(std::move(binding));
    return helper->start();
}

void DesktopHubPlatform::stopWavRecorder()
{
    pellaro::audio::WavRecordHelper::Instance()->stop();
}
