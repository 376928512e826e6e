#pragma once

#include <QLocalServer>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

// SingleInstance (Tobrin.Kit): the single-instance starter.  With
// `singleInstance` on, the first process for an `appId` listens on a local
// socket; a later process tells it to come forward and, when
// `exitWhenRunning` is on, ends its own event loop with 0 as soon as it runs.
// The first process emits activated() for each such request.  The socket is
// in the user's private folder (InstanceFolder) and takes connections from
// the user only, so other users' processes never meet.
class SingleInstance : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(bool singleInstance READ singleInstance WRITE setSingleInstance NOTIFY singleInstanceChanged)
    Q_PROPERTY(bool exitWhenRunning MEMBER m_exitWhenRunning NOTIFY exitWhenRunningChanged)
    Q_PROPERTY(bool primary READ primary NOTIFY primaryChanged)
public:
    explicit SingleInstance(QObject *parent = nullptr);

    QString appId() const { return m_appId; }
    void setAppId(const QString &appId);
    bool singleInstance() const { return m_singleInstance; }
    void setSingleInstance(bool on);
    bool primary() const { return m_primary; }

    void classBegin() override { }
    void componentComplete() override;

signals:
    void appIdChanged();
    void singleInstanceChanged();
    void exitWhenRunningChanged();
    void primaryChanged();
    void activated();

private:
    void start();
    QString socketName() const;

    QString m_appId;
    bool m_singleInstance = false;
    bool m_exitWhenRunning = true;
    bool m_primary = true;
    bool m_complete = false;
    QLocalServer m_server;
};
