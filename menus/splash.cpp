/*
 * Two three-second delayed calls drive the screen: one swaps the indicator for the panel after
 * start, the other loads the main menu after acceptance, with the indicator shown again meanwhile.
 */
#include "menus/splash.h"

#include "core/scene_names.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Splash)

void Splash::started() {
  rt().app().set_vsync_count(1);
  if (loading) loading->set_active(true);
  call_later<&Splash::delay>(3.0);
  rt().app().set_sleep_timeout(SleepTimeout::never);
}

void Splash::delay() {
  // Either object may be unset; the timed steps still run without it.
  if (loading) loading->set_active(false);
  if (Policy) Policy->set_active(true);
}

void Splash::Acceptbtn() {
  if (loading) loading->set_active(true);
  if (Policy) Policy->set_active(false);
  call_later<&Splash::delayscene>(3.0);
}

void Splash::delayscene() { rt().load_scene(scenes::main_menu); }

void Splash::Refrence(std::string link) { rt().app().open_link(link); }

}  // namespace bl
