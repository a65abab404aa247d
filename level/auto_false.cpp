/*
 * The delayed call scheduled in enabled() lands here and deactivates the object.
 */
#include "level/auto_false.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Auto_False)

void Auto_False::Of() { object().set_active(false); }

}  // namespace bl
