/*
 * Out-of-line destructor for the abstract desktop pointer event source.
 */
#include "platform/pointer_event_source.h"

namespace pellaro::platform {

PointerEventSource::~PointerEventSource() = default;

} // namespace pellaro::platform
