/*
 * Registers NavSurface as a component; its fields come from describe().
 */
#include "platform/navigation/nav_surface.h"

#include "platform/runtime/field_types.h"

namespace bl {
BL_REGISTER(NavSurface)
}
