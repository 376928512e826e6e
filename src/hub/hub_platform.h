#pragma once

#include <QString>
#include <QUrl>

// What the AI key's single click is set to do.
struct AiKeyAction {
    enum Kind { Nothing, ShowMainWindow, OpenUrl, OpenApp };
    Kind kind = Nothing;
    QString target; // the address or the application's path
};

// The desktop side of the hub's actions: the user's settings that choose
// them, the desktop's default handler and the WAV recorder.  The hub decides
// and checks; this only reads settings and carries the result out.
class HubPlatform {
public:
    virtual ~HubPlatform() = default;

    // The web search for a dictated text, or an empty address for none.
    virtual QUrl voiceSearchUrl(const QString &text) const = 0;
    virtual AiKeyAction aiKeyAction() const = 0;
    virtual void openUrl(const QUrl &url) = 0;
    virtual void openLocalFile(const QString &path) = 0;
    // 0 when the recording started, a negative code when it could not.
    virtual int startWavRecorder() = 0;
    virtual void stopWavRecorder() = 0;
};
