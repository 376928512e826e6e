#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Stands in for the application information singleton in QML tests.
class FakeAppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString locale MEMBER locale NOTIFY localeChanged)
    Q_PROPERTY(QVariant recg_Lang_list MEMBER recg_Lang_list NOTIFY recg_Lang_listChanged)
    Q_PROPERTY(QVariant error_info_code MEMBER error_info_code NOTIFY error_info_codeChanged)
public:
    using QObject::QObject;

    QString version = QStringLiteral("1.7.4");
    QString locale = QStringLiteral("zh_CN");
    QVariant recg_Lang_list;
    QVariant error_info_code;

signals:
    void localeChanged();
    void recg_Lang_listChanged();
    void error_info_codeChanged();
};
