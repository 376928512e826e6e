/*
 * Out-of-line destructor for the abstract keystroke injector interface.
 */
#include "platform/key_injector.h"

namespace pellaro::platform {

KeyInjector::~KeyInjector() = default;

} // namespace pellaro::platform
