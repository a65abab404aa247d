#pragma once
// Models into ordinary draw items: each item whose mesh names a model becomes one item per part,
// before static batching, instancing, shadows and culling see the frame, so a model's parts
// batch, instance and cast shadows like any other mesh.
#include <vector>

#include "render/model/model_library.h"
#include "render/scene/frame_scene.h"

namespace bl::render {

// Parts take the item's place and source. They draw in their own material's colour (faded by the
// item's alpha), except the paint, which takes the item's own material (its texture: the livery
// laid out on the model's UVs) and colour, read this frame, times its tint, so a repainted bus
// shows its new paint at once; without an own material the paint keeps the model's. A model that cannot be drawn leaves its item as it is (the mesh library draws
// a box for it). `scratch` is reused from frame to frame.
void expand_models(std::vector<DrawItem>& items, ModelLibrary& models, std::vector<DrawItem>& scratch);

}  // namespace bl::render
