#pragma once

#include "backend/ai_use_count.h"

#include <optional>
#include <string_view>

namespace pellaro {

// Decodes a usage record; only "visit_app" with a JSON object whose members
// are integers makes a message.
std::optional<ChanMsg> usageMessage(std::string_view type, std::string_view json);

} // namespace pellaro
