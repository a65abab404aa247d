/*
 * Returns the runtime's own road state, so callers share one grip.
 */
#include "core/road_conditions.h"

#include "platform/runtime/runtime.h"

namespace bl {

RoadConditions& road_conditions() { return rt().service<RoadConditions>(); }

}  // namespace bl
