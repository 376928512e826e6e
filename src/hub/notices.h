#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <optional>

// The notices of the hub's notification map, the UI's event bus: "event", the
// poster's own keys and the time stamp "t".  Nothing reads the stamp; it makes
// each notice differ from the one before, so that a notice whose event and
// payload repeat still changes the map and reaches the main screen.  A stamp
// is therefore the clock's time, or one past the previous stamp while the
// clock has not moved on (or went back).
class NoticeStamps {
public:
    using Clock = std::function<qint64()>; // milliseconds since the Unix epoch

    explicit NoticeStamps(Clock now);

    // {"event": event, the keys of `fields`, "t": the next stamp}.
    QVariantMap notice(int event, QVariantMap fields);

private:
    Clock now_;
    std::optional<qint64> last_;
};
