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

public slots:
    void recordExit(int code);

signals:
    void exitCodesChanged();

private:
    QString m_locale;
    QString m_artefactDir;
    QVariantList m_exitCodes;
};
