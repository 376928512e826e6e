#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// Context object "harness" of the root UI tests: the locale the run is in,
// where artefacts go, and the exit codes the UI asked the engine for (a test
// engine does not end the process on Qt.exit, it only reports it).
class AppHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale MEMBER m_locale CONSTANT)
    Q_PROPERTY(QString artefactDir MEMBER m_artefactDir CONSTANT)
    Q_PROPERTY(QVariantList exitCodes MEMBER m_exitCodes NOTIFY exitCodesChanged)
public:
    AppHarness(QString locale, QString artefactDir, QObject *parent = nullptr);

    // Whether a system tray host has taken the tray selection of the screen.
    Q_INVOKABLE bool trayHostPresent() const;
    // A real click at a global position through the X server (XTest), so it
    // takes the road of user input: 1 left, 3 right.
    Q_INVOKABLE bool xClick(int x, int y, int button) const;
    // A key press through the X server, e.g. "Escape".
    Q_INVOKABLE bool xKey(const QString &key) const;
    // The whole screen, menus and tray included, saved as a PNG.
    Q_INVOKABLE bool saveScreen(const QString &path) const;
    // The messages (warnings included) printed so far that contain `text`.
    Q_INVOKABLE QStringList messagesContaining(const QString &text) const;

    // Keeps every message from now on, and passes it on to the test's own
    // handler.
    void recordMessages();

public slots:
    void recordExit(int code);

signals:
    void exitCodesChanged();

private:
    QString m_locale;
    QString m_artefactDir;
    QVariantList m_exitCodes;
};
