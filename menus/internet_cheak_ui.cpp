/*
 * Keeps the started component in a static handle, so that show_bar() can reach its bar without the
 * caller holding a reference.
 */
#include "menus/internet_cheak_ui.h"

#include "platform/log/log.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Internet_cheak_UI)

void Internet_cheak_UI::started() { intance = Handle<Internet_cheak_UI>(this); }

void Internet_cheak_UI::show_bar() {
  Internet_cheak_UI* holder = intance.get();
  // The holder is tested first because the bar is read through it.
  if (!holder || !holder->No_internet_Bar) {
    log::warn("the network is unreachable, but no no-internet bar is loaded to say so");
    return;
  }
  holder->No_internet_Bar->set_active(true);
}

}  // namespace bl
