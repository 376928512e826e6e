#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// A page's handle on its requests: the hub routes every reply tagged with this
// object's id to one of its signals.  Created and destroyed on the GUI thread.
class NetworkCB : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant attach READ attach WRITE setAttach NOTIFY attachChanged)
    Q_PROPERTY(int attachNumb READ attachNumb WRITE setAttachNumb NOTIFY attachNumbChanged)
public:
    explicit NetworkCB(QObject *parent = nullptr);

    int Id() const { return id_; }

    QVariant attach() const { return attach_; }
    void setAttach(const QVariant &value);
    int attachNumb() const { return attachNumb_; }
    void setAttachNumb(int value);

signals:
    void attachChanged();
    void attachNumbChanged();
    void error(QString result);
    void success(QString result);
    void downloading(int percent);

private:
    // Ids are handed out once per run and never again, so that a late reply
    // can never reach a newer object.
    static int netId;

    const int id_;
    QVariant attach_;
    int attachNumb_ = 0;
};
