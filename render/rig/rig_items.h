#pragma once
// Turns a character's pose into mesh instances: a person model's segments placed on its bones,
// or, without one, boxes for the body and limbs and a sphere for the head, with a nose so the
// look-at direction shows.
#include <vector>

#include "render/rig/humanoid.h"
#include "render/rig/person_model.h"
#include "render/scene/frame_scene.h"

namespace bl {
class SceneObject;
class Animator;
class MeshRenderer;
}  // namespace bl

namespace bl::render {

// The pose the animation flags pick at `time` (sit over walk over idle), with the Animator's IK
// goals applied; in the character's local frame.
Pose character_pose(const SceneObject& object, const Animator* animator, const RigMeasures& m, double time);

// The clip a character's flags ask for: sit over walk over wave over idle; idle people wave now
// and then, each at its own moment.
Clip character_clip(const Animator* animator, float offset, double time);

// Appends the character in world space. `look` (optional) supplies the height (its size.y) and
// either a person model (its mesh, skinned from `people` when that can: a SkinnedItem, casting its
// body's shadow) or the boxes' clothing colour and material.
void append_character(FrameScene& out, const SceneObject& object, const Animator* animator,
                      const MeshRenderer* look, double time, PersonModels* people = nullptr);

}  // namespace bl::render
