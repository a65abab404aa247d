#include "render/gfx/shader_sources.h"

namespace bl::render::shaders {

// The model matrix is rotation x scale plus translation (scene nodes carry no scale of their own),
// so the normal matrix is the model matrix with each column divided by its squared length.
#define BL_INSTANCED_INPUTS                                  \
  "layout(location = 0) in vec3 a_position;\n"               \
  "layout(location = 1) in vec3 a_normal;\n"                 \
  "layout(location = 2) in vec2 a_uv;\n"                     \
  "layout(location = 3) in vec4 a_color;\n"                  \
  "layout(location = 4) in vec4 i_model0;\n"                 \
  "layout(location = 5) in vec4 i_model1;\n"                 \
  "layout(location = 6) in vec4 i_model2;\n"                 \
  "layout(location = 7) in vec4 i_model3;\n"                 \
  "layout(location = 8) in vec4 i_color;\n"

const char* const lit_vertex = BL_INSTANCED_INPUTS R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec2 u_uv_offset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_light;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  vec3 n = a_normal;
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  n = c0 * (n.x / max(dot(c0, c0), 1e-8)) + c1 * (n.y / max(dot(c1, c1), 1e-8)) + c2 * (n.z / max(dot(c2, c2), 1e-8));
  v_world = world.xyz;
  v_normal = n;
  v_uv = a_uv + u_uv_offset;
  v_color = a_color * i_color;
  v_light = u_light_view_proj * world;
  gl_Position = u_view_proj * world;
}
)";

const char* const lit_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_light;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;  // the static casters with this frame's moving ones over them
uniform float u_shadow_depth_per_metre;
uniform vec3 u_sun_direction;   // the way the sunlight travels
uniform vec3 u_sun_color;       // colour x intensity; zero when there is no sun
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform vec4 u_fog;             // rgb, density (0: no fog)
uniform float u_emission;       // 0 shaded .. 1 bright texels glow in their own colour
uniform int u_light_count;
uniform vec4 u_light_position[8];  // xyz, range
uniform vec4 u_light_color[8];     // rgb x intensity, type (1 point, 2 spot)
uniform vec4 u_light_direction[8]; // xyz forward of a spot
uniform float u_fade_end;       // a prop's draw distance (0: none): it dissolves over the last
uniform float u_fade_width;     // this many metres before it

float sun_visibility(vec3 n) {
#ifndef BL_SHADOWS
  return 1.0;
#else
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -u_sun_direction), 0.0);
  float bias = (0.03 + 0.12 * slope) * u_shadow_depth_per_metre;  // a few centimetres, more on slopes
  // One tap: the map's linear filter compares the four nearest texels already.
  return texture(u_shadow_map, vec3(p.xy, p.z - bias));
#endif
}

// A screen-space dither (interleaved gradient noise: arithmetic only, no table to look up): a prop
// dissolves pixel by pixel as it nears its draw distance instead of popping, with no blending (it
// stays in the opaque layer and writes depth).
float dither_threshold() {
  return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
}

void main() {
  if (u_fade_end > 0.0 && (u_fade_end - length(v_world - u_camera)) < u_fade_width * dither_threshold()) discard;
#ifdef BL_TEXTURE
  vec4 albedo = texture(u_texture, v_uv) * v_color;
#else
  vec4 albedo = v_color;
#endif
  if (albedo.a < 0.02) discard;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = u_ambient;
  light += u_sun_color * max(dot(n, -u_sun_direction), 0.0) * sun_visibility(n);
#ifdef BL_LAMPS
  for (int i = 0; i < u_light_count; ++i) {
    vec3 to_light = u_light_position[i].xyz - v_world;
    float d = length(to_light);
    float range = max(u_light_position[i].w, 0.01);
    float falloff = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
    falloff *= falloff;
    vec3 l = to_light / max(d, 1e-4);
    if (u_light_color[i].w > 1.5) {
      float c = dot(-l, normalize(u_light_direction[i].xyz));
      falloff *= smoothstep(0.80, 0.90, c);  // a headlight's cone, about 35 degrees wide
    }
    light += u_light_color[i].rgb * falloff * max(dot(n, l), 0.0);
  }
#endif
  // Only the bright texels of an emissive material glow: a facade's lit windows, not its walls.
  float glow = u_emission * smoothstep(0.6, 0.85, max(albedo.r, max(albedo.g, albedo.b)));
  vec3 color = mix(albedo.rgb * light, albedo.rgb, glow);
#ifdef BL_FOG
  if (u_fog.w > 0.0) {
    float f = u_fog.w * length(v_world - u_camera);
    color = mix(u_fog.rgb, color, clamp(exp(-f * f), 0.0, 1.0));
  }
#endif
  o_color = vec4(color, albedo.a);
}
)";

const char* const depth_vertex = BL_INSTANCED_INPUTS R"(
uniform mat4 u_view_proj;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  gl_Position = u_view_proj * model * vec4(a_position, 1.0);
}
)";

const char* const depth_fragment = R"(
void main() {}
)";

const char* const sky_vertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_ray;
void main() {
  // One triangle that covers the screen, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // From the near plane to the far one: for a perspective view this is linear across the screen,
  // so the corners' rays interpolate exactly and each pixel only normalises its own.
  vec4 near = u_inverse_view_proj * vec4(p, -1.0, 1.0);
  vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  v_ray = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const sky_fragment = R"(
in vec3 v_ray;
layout(location = 0) out vec4 o_color;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_direction;
uniform float u_sun_disc;   // 1: draw the sun
uniform float u_stars;      // 1: draw stars
uniform vec4 u_fog;

float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec3 dir = normalize(v_ray);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(u_horizon, u_top, pow(clamp(up, 0.0, 1.0), 0.6))
                         : mix(u_horizon, u_ground, clamp(-up * 4.0, 0.0, 1.0));
  // Both sides of a branch cost every pixel on a software rasteriser: the sun and the stars are
  // compiled in only for the skies that show them.
#ifdef BL_SUN
  if (u_sun_disc > 0.5) {
    float s = max(dot(dir, -u_sun_direction), 0.0);
    color += vec3(1.0, 0.9, 0.7) * (pow(s, 800.0) * 4.0 + pow(s, 12.0) * 0.25);
  }
#endif
#ifdef BL_STARS
  if (u_stars > 0.5 && up > 0.05) {
    vec3 cell = floor(dir * 220.0);
    float h = hash(cell);
    color += vec3(step(0.9975, h) * clamp(up * 3.0, 0.0, 1.0));
  }
#endif
  if (u_fog.w > 0.0) color = mix(color, u_fog.rgb, clamp(1.0 - up * 3.0, 0.0, 1.0) * 0.85);
  o_color = vec4(color, 1.0);
}
)";

const char* const rain_vertex = R"(
layout(location = 0) in vec3 a_seed;   // 0..1 in the rain box
layout(location = 1) in float a_tail;  // 0 head, 1 tail of the streak
uniform mat4 u_view_proj;
uniform vec3 u_camera;
uniform vec3 u_box;
uniform float u_time;
out float v_fade;
void main() {
  vec3 fall = vec3(1.5, -11.0, 0.5) * u_time;
  // Drops stay put in the world and wrap around the camera as it moves.
  vec3 local = mod(a_seed * u_box + fall - u_camera + u_box * 0.5, u_box);
  vec3 world = u_camera - u_box * 0.5 + local;
  world -= vec3(0.07, -0.5, 0.03) * a_tail;
  v_fade = 1.0 - a_tail * 0.8;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

const char* const rain_fragment = R"(
in float v_fade;
layout(location = 0) out vec4 o_color;
uniform vec4 u_color;
void main() { o_color = vec4(u_color.rgb, u_color.a * v_fade); }
)";

#undef BL_INSTANCED_INPUTS

}  // namespace bl::render::shaders
