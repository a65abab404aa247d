#pragma once
// The driving scene's weather: the stored choice applied at start, and a sky change bought
// with a rewarded ad (the sky buttons open the countdown panel that asks for the ad).
#include "platform/graphics/graphics.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Weather_Handler : public Component {
  BL_COMPONENT(Weather_Handler)
 public:
  static constexpr void describe(auto& c) {
    c.field("DayMaterial", &Weather_Handler::DayMaterial)
        .field("rainMaterial", &Weather_Handler::rainMaterial)
        .field("nightMaterial", &Weather_Handler::nightMaterial)
        .field("DirectionalLight", &Weather_Handler::DirectionalLight)
        .field("Loading", &Weather_Handler::Loading)
        .field("Rain", &Weather_Handler::Rain)
        .field("ad", &Weather_Handler::ad)
        .static_field("instance", &Weather_Handler::instance)
        .field("index", &Weather_Handler::index)
        .method("SetSkySkybox", &Weather_Handler::SetSkySkybox)
        .method("SetNightSkybox", &Weather_Handler::SetNightSkybox)
        .method("SetRainSkybox", &Weather_Handler::SetRainSkybox)
        .method("SkyChanger", &Weather_Handler::SkyChanger)
        .method("delay", &Weather_Handler::delay)
        .method("Set_Sky", &Weather_Handler::Set_Sky);
  }

  MaterialRef DayMaterial;
  MaterialRef rainMaterial;
  MaterialRef nightMaterial;
  ObjectRef DirectionalLight;
  ObjectRef Loading;  // the sky countdown panel
  ObjectRef Rain;
  ObjectRef ad;       // the no-network notice of this scene
  static inline Handle<Weather_Handler> instance;  // set at the end of start-up

  void started() override;

  void SetSkySkybox();
  void SetNightSkybox();
  void SetRainSkybox();
  void SkyChanger(int ind);  // the sky buttons: 1 clear day, 2 rain, 3 night
  void delay();              // hides the no-network notice
  void Set_Sky();            // the grant, from the reward dispatch

 private:
  int index = 0;  // the sky asked for by the last sky button; 0 until one is pressed
};

}  // namespace bl
