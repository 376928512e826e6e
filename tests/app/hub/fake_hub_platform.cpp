/*
 * Implements the fake desktop side. Each action appends one "platform.<action> args" line to the
 * shared HubLog. The few actions that answer return a field the test set on the object (granted,
 * startResult). Others keep what the hub passed in (the clipboard image, the selection callback).
 * Tests check the log's order to see what the hub asked and when.
 */
#include "fake_hub_platform.h"

#include <QWindow>

FakeHubPlatform::FakeHubPlatform(std::shared_ptr<HubLog> log)
    : log_(std::move(log))
{
}

void FakeHubPlatform::openUrl(const QUrl &url)
{
    log_->add(QStringLiteral("platform.openUrl ") + url.toString(QUrl::FullyEncoded));
}

bool FakeHubPlatform::startApplication(const QString &path)
{
    log_->add(QStringLiteral("platform.startApplication ") + path);
    return true;
}

void FakeHubPlatform::putClipboard(const QString &text)
{
    log_->add(QStringLiteral("platform.putClipboard ") + text);
}

void FakeHubPlatform::putClipboardImage(const QImage &image)
{
    // The image is kept so a test can look at its pixels; the log line carries only its size, such
    // as "platform.putClipboardImage 200x100".
    clipboardImage = image;
    log_->add(QStringLiteral("platform.putClipboardImage %1x%2").arg(image.width()).arg(image.height()));
}

void FakeHubPlatform::pasteText()
{
    log_->add(QStringLiteral("platform.pasteText"));
}

bool FakeHubPlatform::checkPermission(int index)
{
    log_->add(QStringLiteral("platform.checkPermission %1").arg(index));
    return granted;
}

void FakeHubPlatform::requestPermission(int index)
{
    log_->add(QStringLiteral("platform.requestPermission %1").arg(index));
}

bool FakeHubPlatform::openHuaci(SelectionCallback callback)
{
    log_->add(QStringLiteral("platform.openHuaci"));
    // With canWatchSelections false, the callback is not kept and the hub is told the monitor did
    // not start; the log line is written either way.
    if (!canWatchSelections)
        return false;
    selectionCallback = std::move(callback);
    return true;
}

void FakeHubPlatform::closeHuaci()
{
    log_->add(QStringLiteral("platform.closeHuaci"));
    // Dropping the callback means a selection the test plays after closing has nothing to reach.
    selectionCallback = {};
}

void FakeHubPlatform::activateWindow(QWindow *window)
{
    // A null window logs as "null", so the call still shows in the log.
    log_->add(QStringLiteral("platform.activateWindow ")
        + (window ? window->objectName() : QStringLiteral("null")));
}

int FakeHubPlatform::startWavRecorder()
{
    log_->add(QStringLiteral("platform.startWavRecorder"));
    // Returns whatever the test put in startResult, which is 1 unless changed.
    return startResult;
}

void FakeHubPlatform::stopWavRecorder()
{
    log_->add(QStringLiteral("platform.stopWavRecorder"));
}
