#pragma once
// The start scene's controller: the privacy panel on the first run (then one app-open ad
// attempt), straight on to the menu on every later run.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Load_scene : public Component {
  BL_COMPONENT(Load_scene)
 public:
  static constexpr void describe(auto& c) {
    c.field("Loading", &Load_scene::Loading)
        .field("Privecy", &Load_scene::Privecy)
        .field("Loading_ad", &Load_scene::Loading_ad)
        .method("Load", &Load_scene::Load)
        .method("Accept", &Load_scene::Accept)
        .method("Link", &Load_scene::Link)
        .method("OPEN", &Load_scene::OPEN)
        .method("Wait", &Load_scene::Wait);
  }

  ObjectRef Loading;     // active when the scene opens
  ObjectRef Privecy;     // the privacy panel
  ObjectRef Loading_ad;  // shown on later runs while the menu is prepared

  void started() override;

  void Load();    // shows the privacy panel
  void Accept();  // the privacy panel's accept button
  void Link();    // opens the privacy-policy page (address from the settings' "links")
  void OPEN();    // one app-open ad attempt
  void Wait();    // loads the menu scene
};

}  // namespace bl
