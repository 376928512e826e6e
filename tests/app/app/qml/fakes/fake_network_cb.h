/*
 * Fake per-request callback for QML tests: each object takes a distinct id from a shared counter
 * and exposes attach, attachNumb and the reply signals for a test to set or emit.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Stands in for the per-request callback object: an id and the reply signals.
class FakeNetworkCB : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id MEMBER m_id CONSTANT)
    Q_PROPERTY(QVariant attach MEMBER attach NOTIFY attachChanged)
    Q_PROPERTY(int attachNumb MEMBER attachNumb NOTIFY attachNumbChanged)
public:
    explicit FakeNetworkCB(QObject *parent = nullptr)
        : QObject(parent)
        , m_id(s_next++)
    {
    }

    QVariant attach;
    int attachNumb = 0;

signals:
    void attachChanged();
    void attachNumbChanged();
    void success(QString result);
    void error(QString result);
    void downloading(int percent);

private:
    // Shared by all instances and never reset: the first object gets id 101, the next 102, and so
    // on.
    static inline int s_next = 101;
    int m_id;
};
