#include "render/gfx/skinning_shader.h"

namespace bl::render::shaders {

// The joint matrices are world matrices already (the character's place and height included),
// rotation times one uniform scale, so a normal needs no inverse transpose: the fragment shader
// normalises it.
const char* const skinned_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 9) in vec4 a_joints;
layout(location = 10) in vec4 a_weights;
layout(location = 11) in float a_occlusion;
uniform highp sampler2D u_joints;  // a row per instance, four texels (columns) per joint
uniform int u_first_row;
uniform vec4 u_tint;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;  // world to the far shadow square's place in its map, and depth
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_light;
out float v_occlusion;

mat4 joint_matrix(float joint) {
  int row = u_first_row + gl_InstanceID;
  int x = int(joint + 0.5) * 4;
  return mat4(texelFetch(u_joints, ivec2(x, row), 0), texelFetch(u_joints, ivec2(x + 1, row), 0),
              texelFetch(u_joints, ivec2(x + 2, row), 0), texelFetch(u_joints, ivec2(x + 3, row), 0));
}

void main() {
  mat4 skin = joint_matrix(a_joints.x) * a_weights.x + joint_matrix(a_joints.y) * a_weights.y +
              joint_matrix(a_joints.z) * a_weights.z + joint_matrix(a_joints.w) * a_weights.w;
  vec4 world = skin * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(skin) * a_normal;
  v_uv = a_uv;
  v_occlusion = a_occlusion;
  v_color = a_color * u_tint;
  v_light = u_light_view_proj * world;
  gl_Position = u_view_proj * world;
}
)";

}  // namespace bl::render::shaders
