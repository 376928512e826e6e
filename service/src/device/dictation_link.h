#pragma once

#include "core/delivery.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace pellaro {

// One streaming dictation connection, made for one capture of the AI key.
//
// The audio path drives it from four threads: a worker of its own runs
// conn(); the sending worker calls sendPcmData() with the capture's chunks in
// order, and setClosing() after the last one; the aggregation worker calls
// setClosing() instead when the end of the capture found no room in the send
// queue; the device thread calls close() or cancel() when a new capture
// replaces it.  Implementations keep their sending state and their open flag
// atomic.
class DictationLink {
public:
    // Puts one capture-state code (connecting, connected, failed, finished) on
    // the audio path's state queue; the audio path tags it with the capture it
    // belongs to.  Waits while that queue is full.
    using PostCode = std::function<void(int32_t code)>;

    virtual ~DictationLink() = default;

    // Connects and runs the connection on the calling worker; returns when it
    // has ended.  Progress travels as codes through `post`, results as events
    // through the callback the link was made with.
    virtual void conn(PostCode post) = 0;

    // Sends the frame that the sending state calls for: the first frame, a
    // continue frame or, after setClosing(), the closing frame (whose audio is
    // empty; `chunk` is then not sent).  Before the connection is up nothing is
    // sent and nothing is reported.  Returns the write error's text, if any.
    virtual std::optional<std::string> sendPcmData(std::span<const uint8_t> chunk) = 0;

    // Sending state "closing": the next sendPcmData sends the closing frame.
    virtual void setClosing() = 0;

    // True from a successful connection until its receive loop ends; already
    // true when the connection posts "connected".
    virtual bool isConn() const = 0;

    // Closes an open connection; its receive loop ends and delivers its
    // (empty) result as after any read error.
    virtual void close() = 0;

    // Abandons the connection at whatever stage it is, the handshake included:
    // afterwards it sends nothing, posts nothing and reports nothing more.
    virtual void cancel() = 0;
};

// Makes the connection of a new capture; `cb` is where it reports to the
// application.  Null means no dictation client is available.
using DictationLinkFactory = std::function<std::shared_ptr<DictationLink>(EventFn cb)>;

} // namespace pellaro
