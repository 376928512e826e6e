/*
 * Turns a usage record of type "visit_app" into a channel message with ID 6 that carries a
 * VisitAppItem. The JSON is parsed without exceptions. A parse failure, a non-object document, a
 * non-integer member, or an unsigned value above the int64 range gives nullopt. Missing or null
 * members keep the item's defaults.
 */
#include "backend/usage_message.h"

#include "backend/ai_use_count.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace pellaro {

std::optional<ChanMsg> usageMessage(std::string_view type, std::string_view json)
{
    if (type != "visit_app")
        return std::nullopt;
    const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;

    VisitAppItem item;
    const std::pair<const char *, int64_t *> fields[]
        = { { "appID", &item.AppID }, { "appSource", &item.AppSource }, { "duration", &item.Duration } };
    for (const auto &[name, target] : fields) {
        const auto it = doc.find(name);
        if (it == doc.end() || it->is_null())
            continue;
        if (it->is_number_unsigned()) {
            const auto value = it->get<uint64_t>();
            // Unsigned values are range-checked first, so that 9223372036854775808 is refused
            // rather than converted to a negative int64.
            if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return std::nullopt;
            *target = static_cast<int64_t>(value);
        } else if (it->is_number_integer()) {
            *target = it->get<int64_t>();
        } else {
            return std::nullopt;
        }
    }
    ChanMsg msg;
    msg.ID = 6;
    msg.AUData.Vai = item;
    return msg;
}

} // namespace pellaro
