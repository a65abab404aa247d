#include "menus/weather_handler.h"

#include "ads/ads_manager.h"
#include "ads/reward_grants.h"
#include "core/prefs.h"
#include "core/road_conditions.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Weather_Handler)

void Weather_Handler::started() {
  // With no weather ever chosen the scene keeps its own sky, fog, light and rain, and its road is
  // wet only where the scene itself starts in the rain.
  const SceneObject* own_rain = Rain.get();
  road_conditions().set_wet(own_rain && own_rain->active_self());
  if (flag_set(keys::day)) SetSkySkybox();
  if (flag_set(keys::night)) SetNightSkybox();
  if (flag_set(keys::rain)) SetRainSkybox();
  instance = Handle<Weather_Handler>(this);
  reward_grants().add(keys::sky, *this, &Weather_Handler::Set_Sky, &Weather_Handler::Loading);
}

void Weather_Handler::SetSkySkybox() {
  sky().sky = DayMaterial;
  sky().fog = false;
  set_object_active(DirectionalLight, true);
  set_object_active(Rain, false);
  road_conditions().set_wet(false);
}

void Weather_Handler::SetNightSkybox() {
  sky().sky = nightMaterial;
  sky().fog = true;
  set_object_active(DirectionalLight, false);
  set_object_active(Rain, false);
  road_conditions().set_wet(false);
}

void Weather_Handler::SetRainSkybox() {
  sky().sky = rainMaterial;
  sky().fog = true;
  set_object_active(DirectionalLight, false);
  set_object_active(Rain, true);
  road_conditions().set_wet(true);
}

void Weather_Handler::SkyChanger(int ind) {
  index = ind;
  if (!rt().app().network_reachable()) {
    set_object_active(ad, true);
    call_later<&Weather_Handler::delay>(3.0);
    return;
  }
  // Only the rewarded format opens the countdown; the countdown itself asks for the ad.
  AdsManager* ads = AdsManager::Instance.get();
  if (ads && ads->isRewardedAdLoaded()) set_object_active(Loading, true);
}

void Weather_Handler::delay() { set_object_active(ad, false); }

// This screen numbers 2 as rain and 3 as night (the menu's weather buttons use the opposite).
void Weather_Handler::Set_Sky() {
  switch (index) {
    case 1: SetSkySkybox(); break;
    case 2: SetRainSkybox(); break;
    case 3: SetNightSkybox(); break;
    default: break;
  }
  set_pref_int(keys::sky, 0);
  set_object_active(Loading, false);
}

}  // namespace bl
