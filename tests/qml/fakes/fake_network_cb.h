#pragma once

#include <QObject>
#include <QVariant>

// Stands in for the per-request callback object: ids from a process-wide
// counter that starts at 101, the caller's `attach` values, the reply signals.
class FakeNetworkCB : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id READ id CONSTANT)
    Q_PROPERTY(QVariant attach MEMBER m_attach NOTIFY attachChanged)
    Q_PROPERTY(int attachNumb MEMBER m_attachNumb NOTIFY attachNumbChanged)
public:
    explicit FakeNetworkCB(QObject *parent = nullptr)
        : QObject(parent)
        , m_id(s_next++)
    {
    }

    int id() const { return m_id; }

signals:
    void attachChanged();
    void attachNumbChanged();
    void success(QString result);
    void error(QString result);
    void downloading(int percent);

private:
    static inline int s_next = 101;
    int m_id;
    QVariant m_attach;
    int m_attachNumb = 0;
};
