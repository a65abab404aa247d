#pragma once
// Turns a character's pose into mesh instances: boxes for the body and limbs, a sphere for the
// head, with a nose so the look-at direction shows.
#include <vector>

#include "render/rig/humanoid.h"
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

// Appends the character's body parts in world space. `look` (optional) supplies the clothing
// colour, material and height (its size.y).
void append_character(std::vector<DrawItem>& out, const SceneObject& object, const Animator* animator,
                      const MeshRenderer* look, double time);

}  // namespace bl::render
