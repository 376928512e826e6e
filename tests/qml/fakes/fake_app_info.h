#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

// Stands in for the application information singleton: the version, the
// locale of the run, and the tables the root document fills, kept for the
// tests to read.
class FakeAppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString locale MEMBER locale NOTIFY localeChanged)
    Q_PROPERTY(QStringList locales MEMBER locales CONSTANT)
    Q_PROPERTY(bool debugMode MEMBER debugMode NOTIFY debugModeChanged)
    Q_PROPERTY(QVariantList recg_Lang_list MEMBER recg_Lang_list NOTIFY recg_Lang_listChanged)
    Q_PROPERTY(QVariantMap error_info_code MEMBER error_info_code NOTIFY error_info_codeChanged)
public:
    explicit FakeAppInfo(QString localeName, QObject *parent = nullptr)
        : QObject(parent)
        , locale(std::move(localeName))
    {
    }

    QString version = QStringLiteral("1.7.4");
    QString locale;
    QStringList locales { QStringLiteral("zh_CN"), QStringLiteral("en_US") };
    bool debugMode = false;
    QVariantList recg_Lang_list;
    QVariantMap error_info_code;

signals:
    void localeChanged();
    void debugModeChanged();
    void recg_Lang_listChanged();
    void error_info_codeChanged();
};
