// The skinned people of the Renderer: every person in view, grouped by look, their joint
// matrices rows of one float texture, one instanced draw a look.
#include <algorithm>

#include "platform/runtime/scene_object.h"
#include "render/renderer.h"
#include "render/rig/person_model.h"

namespace bl::render {
namespace {

// Walks from the source component's object up through its parents, so the object itself counts as
// below itself. A source no longer in the registry is below nothing, and its person stays drawn.
bool drawn_below(SlotId source, const SceneObject* object) {
  const Component* c = component_registry().get(source);
  for (const SceneObject* o = c ? &c->object() : nullptr; o; o = o->parent())
    if (o == object) return true;
  return false;
}

}  // namespace

// Culls by bounding sphere, drops the people who belong to the viewer's own bus or seat, then
// uploads the joints of the rest and draws them look by look.
void Renderer::draw_skinned(const FrameScene& scene, const View& view, const Frustum& frustum, bool mirror) {
  if (scene.skinned.empty() || !skin_ || !skin_->valid()) return;
  // As for the other meshes: the mirror does not show its own bus, the cockpit not its driver.
  SceneObject* followed = ObjectRef(view.follows).get();
  // Both stay null when nothing is followed, and the filter below then hides nobody.
  const SceneObject* own_bus = mirror ? followed : nullptr;
  const SceneObject* own_seat = view.cockpit && followed ? followed->find_in_children("DriverSeat") : nullptr;
  std::vector<const SkinnedItem*> shown;
  for (const SkinnedItem& it : scene.skinned) {
    if (!frustum.sphere_visible(it.center, it.radius)) continue;
    if ((own_bus && drawn_below(it.source, own_bus)) || (own_seat && drawn_below(it.source, own_seat))) continue;
    shown.push_back(&it);
  }
  if (shown.empty()) return;
  // Has to come before the drawing: it also sorts the list by look, and a person's index in that
  // order is their row in the texture.
  upload_joint_rows(scene, shown);
  ShaderProgram& skin = *skin_;
  set_frame_uniforms(skin);
  skin.set("u_joints", 2);
  skin.set("u_emission", 0.0f);
  skin.set("u_fade_end", 0.0f);  // people are gone past 25 m, drawn as the boxes: no dissolve
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.white());
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  draw_people_by_look(shown, skin, true);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Reorders the caller's list so that equal looks are adjacent and row r belongs to people[r]; the
// list must not change between this and the draw.
void Renderer::upload_joint_rows(const FrameScene& scene, std::vector<const SkinnedItem*>& people) {
  std::stable_sort(people.begin(), people.end(), [](const SkinnedItem* a, const SkinnedItem* b) { return a->look < b->look; });
  size_t width = 0;
  for (const SkinnedItem* it : people) width = std::max(width, it->look->skin_of().joints.size());
  // Rows are as wide as the largest skeleton. With looks of 20 and 24 joints each row takes 24
  // matrices, and the shorter one ends in 4 identities.
  joint_rows_.assign(width * people.size(), glm::mat4(1.0f));
  for (size_t r = 0; r < people.size(); ++r) {
    const size_t n = people[r]->look->skin_of().joints.size();
    std::copy_n(scene.joint_palette.begin() + ptrdiff_t(people[r]->first_joint), n, joint_rows_.begin() + ptrdiff_t(r * width));
  }
  glActiveTexture(GL_TEXTURE2);
  joint_texture_->upload(joint_rows_, int(width), int(people.size()));
  glActiveTexture(GL_TEXTURE0);
}

// Expects the order upload_joint_rows leaves. In an unsorted list a look would be split over
// several draws.
void Renderer::draw_people_by_look(const std::vector<const SkinnedItem*>& people, ShaderProgram& program, bool tint) {
  for (size_t first = 0; first < people.size();) {
    const PersonLook* look = people[first]->look;
    size_t count = 1;
    while (first + count < people.size() && people[first + count]->look == look) ++count;
    // The mesh is built at a look's first draw and kept under the look's address.
    auto& mesh = skinned_meshes_[look];
    if (!mesh) mesh = std::make_unique<GpuSkinnedMesh>(look->mesh, look->joints, look->weights);
    program.set("u_first_row", int(first));
    if (tint) program.set("u_tint", look->color);
    mesh->draw_instances(count);
    count_draw(mesh->index_count() / 3, count);
    first += count;
  }
}

}  // namespace bl::render
