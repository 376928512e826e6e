#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class NetworkCB;

// Where the replies of the UI's requests go.  A request made with a callback
// object carries that object's id as its tag; the reply, back on the GUI
// thread, finds the object by the tag and becomes one of its signals.  Objects
// the UI has destroyed are forgotten; their replies, like those of requests
// without an object, go to the hub's dispatcher instead.
class ReplyRouter {
public:
    explicit ReplyRouter(QObject *context);

    // The tag of a request made with `cb` (0 for none); `cb` is tracked from
    // here on until it is destroyed.
    int track(NetworkCB *cb);
    // Delivers a reply to its callback object; false when the reply has none
    // and belongs to the dispatcher.
    bool route(int event, int64_t msg1, int64_t msg2, const QString &text);
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    QObject *context_;
    QHash<int, QPointer<NetworkCB>> pending_;
};
