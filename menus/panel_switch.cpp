/*
 * Show() and Hide() switch the component's own object, so no panel reference needs wiring.
 */
#include "menus/panel_switch.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Panel_Switch)

void Panel_Switch::Show() { object().set_active(true); }
void Panel_Switch::Hide() { object().set_active(false); }

}  // namespace bl
