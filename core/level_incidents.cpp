/*
 * Returns the runtime's own record by reference, so callers share counts.
 */
#include "core/level_incidents.h"

#include "platform/runtime/runtime.h"

namespace bl {

LevelIncidents& level_incidents() { return rt().service<LevelIncidents>(); }

}  // namespace bl
