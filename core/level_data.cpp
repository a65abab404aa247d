/*
 * Registers Level_Data, whose methods are all defined in its header.
 */
#include "core/level_data.h"

#include "platform/runtime/field_types.h"

namespace bl {
BL_REGISTER(Level_Data)
}
