#pragma once

#include <QObject>
#include <QString>

// Stands in for the per-request callback object: an id and the reply signals.
class FakeNetworkCB : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id MEMBER m_id CONSTANT)
public:
    explicit FakeNetworkCB(QObject *parent = nullptr)
        : QObject(parent)
        , m_id(s_next++)
    {
    }

signals:
    void success(QString text);
    void error(QString text);
    void downloading(int percent);

private:
    static inline int s_next = 101;
    int m_id;
};
