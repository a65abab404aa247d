#pragma once
// Bus paint: the paint buttons put one of the shown bus's textures on its shared material and
// store a paint code per bus; start-up puts every stored paint back.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Bus_Texture_Custmization : public Component {
  BL_COMPONENT(Bus_Texture_Custmization)
 public:
  // One bus's paints: its main material and the textures offered (index = texture number).
  struct BusColors {
    MaterialRef MainMaterial;
    std::vector<std::string> MaterialTex;  // texture names

    static void describe(auto& r) {
      r.field("MainMaterial", &BusColors::MainMaterial).field("MaterialTex", &BusColors::MaterialTex);
    }
  };

  static void describe(auto& c) {
    c.field("Property", &Bus_Texture_Custmization::Property)
        .field("playerIndex", &Bus_Texture_Custmization::playerIndex)
        .method("StartFunc", &Bus_Texture_Custmization::StartFunc)
        .method("ChangeMaterial", &Bus_Texture_Custmization::ChangeMaterial);
  }

  std::vector<BusColors> Property;  // index = bus index of the garage
  int playerIndex = 0;              // the bus of the last paint choice

  void started() override;

  void StartFunc();                   // puts back the stored paint of every bus
  void ChangeMaterial(int MatIndex);  // paints the garage's shown bus

  // The stored code of a texture number, or none (texture 2 and numbers outside 0..8 store none).
  static std::optional<int> code_for_texture(int texture);
  // The texture number a stored code stands for, or none (codes outside 1..8).
  static std::optional<int> texture_for_code(int code);

 private:
  // Puts texture `texture` of bus `bus` on its material; false (nothing changed) when either
  // number lies outside the arrays.
  bool paint(int bus, int texture);
};

}  // namespace bl
