/*
 * Sums unscaled frame times since the last enabled() and deactivates the object once they reach
 * `seconds`.
 */
#include "menus/hide_after_shown.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Hide_after_shown)

void Hide_after_shown::update() {
  shown_for_ += rt().unscaled_delta_time();
  if (shown_for_ >= seconds) object().set_active(false);
}

}  // namespace bl
