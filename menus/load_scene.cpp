#include "menus/load_scene.h"

#include "ads/ads_manager.h"
#include "core/prefs.h"
#include "core/scene_names.h"
#include "menus/links.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Load_scene)

void Load_scene::started() {
  if (pref_int(keys::onetime) == 0) {
    // First run: the overlay stays as the scene opened it until the privacy panel comes up.
    call_later<&Load_scene::Load>(6.0);
    return;
  }
  if (Loading) Loading->set_active(false);
  if (Loading_ad) Loading_ad->set_active(true);
  call_later<&Load_scene::Wait>(6.0);
}

void Load_scene::Load() {
  if (Privecy) Privecy->set_active(true);
  if (Loading) Loading->set_active(false);
}

void Load_scene::Accept() {
  set_pref_int(keys::onetime, 1);
  if (Loading) Loading->set_active(true);
  if (Privecy) Privecy->set_active(false);
  OPEN();
  call_later<&Load_scene::Wait>(6.0);
}

void Load_scene::Link() {
  std::string url = links::address("privacy_policy");
  if (!url.empty()) rt().app().open_link(url);
}

void Load_scene::OPEN() {
  // No ad service loaded: nothing to show, the menu still follows.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowOpenAppNew();
}

void Load_scene::Wait() { rt().load_scene(scenes::garage); }

}  // namespace bl
