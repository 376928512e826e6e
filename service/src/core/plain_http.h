#pragma once

#include <string_view>

namespace pellaro {

// True for an "http://" URL whose host is not a loopback address (localhost,
// 127.0.0.0/8, ::1).  Scheme and host are compared ignoring case.
bool plainHttpToRemoteHost(std::string_view url);

} // namespace pellaro
