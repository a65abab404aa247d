#include "menus/bus_texture_custmization.h"

#include "core/prefs.h"
#include "menus/bus_selection.h"
#include "platform/log/log.h"
#include "platform/runtime/field_types.h"

namespace bl {

BL_REGISTER(Bus_Texture_Custmization)

namespace {
constexpr const char* kMainTexture = "_MainTex";
}

// Texture 2 has never had a code of its own, and 3 to 8 share their number with their code;
// saved games hold exactly these codes, so they stay as they are.
std::optional<int> Bus_Texture_Custmization::code_for_texture(int texture) {
  if (texture == 0) return 1;
  if (texture == 1) return 2;
  if (texture >= 3 && texture <= 8) return texture;
  return std::nullopt;
}

std::optional<int> Bus_Texture_Custmization::texture_for_code(int code) {
  if (code == 1) return 0;
  if (code == 2) return 1;
  if (code >= 3 && code <= 8) return code;
  return std::nullopt;
}

void Bus_Texture_Custmization::started() { StartFunc(); }

// Every bus gets back the paint its own key names, so the garage shows what the player picked.
void Bus_Texture_Custmization::StartFunc() {
  for (size_t bus = 0; bus < Property.size(); ++bus) {
    int code = pref_int(keys::paint_key(int(bus)));
    if (std::optional<int> texture = texture_for_code(code)) paint(int(bus), *texture);
  }
}

void Bus_Texture_Custmization::ChangeMaterial(int MatIndex) {
  BusSelection* garage = BusSelection::bus_selection.get();
  if (!garage) {
    log::warn("a paint was picked with no garage loaded; nothing is painted");
    return;
  }
  playerIndex = garage->Bus_Index;
  // A texture the bus does not offer changes nothing, its stored code included.
  if (!paint(playerIndex, MatIndex)) return;
  if (std::optional<int> code = code_for_texture(MatIndex)) set_pref_int(keys::paint_key(playerIndex), *code);
}

bool Bus_Texture_Custmization::paint(int bus, int texture) {
  if (bus < 0 || size_t(bus) >= Property.size()) {
    log::warn("paint for bus {}, outside the {} buses of Property; nothing is painted", bus, Property.size());
    return false;
  }
  BusColors& colors = Property[size_t(bus)];
  if (texture < 0 || size_t(texture) >= colors.MaterialTex.size()) {
    log::warn("paint texture {} for bus {}, outside its {} textures; nothing is painted", texture, bus,
              colors.MaterialTex.size());
    return false;
  }
  Material* material = colors.MainMaterial.get();
  if (!material) return false;
  material->textures[kMainTexture] = colors.MaterialTex[size_t(texture)];
  return true;
}

}  // namespace bl
