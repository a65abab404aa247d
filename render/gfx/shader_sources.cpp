/*
 * Holds the GLSL bodies for lit surfaces, depth-only draws, the sky, rain and edge smoothing. They
 * carry no #version; ShaderProgram::build adds the prelude and the defines, and the BL_ switches
 * among those decide which branches exist at all. The mesh stages take their inputs at the slots
 * that GpuMesh sets up, so the numbers must change in both places together. Lit surfaces gather
 * ambient, sun and lamp light, then add reflection, glow and fog in that order, and like the sky
 * finish with exposure, tone mapping and sRGB encoding, so both can share one frame without a
 * further colour pass.
 */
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
  "layout(location = 8) in vec4 i_color;\n"                 \
  "layout(location = 11) in float a_occlusion;\n"

// Dividing each column by its squared length gives normals the inverse scale they need: with x
// scaled by 2, column 0 is (2, 0, 0) with squared length 4, so a normal of x = 1 becomes 2 * 1 / 4
// = 0.5. The floor of 1e-8 avoids dividing by zero when an axis is scaled to nothing. The result
// is not of unit length; lit_fragment normalises it after interpolation, and flips it on back
// faces. v_light is passed without a division by w, which holds only while the light's projection
// is orthographic. Tint and vertex colour multiply here, before the fragment stage decodes them
// from sRGB.
const char* const lit_vertex = BL_INSTANCED_INPUTS R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;  // world to the far shadow square's place in its map, and depth
uniform vec2 u_uv_offset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_light;
out float v_occlusion;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_occlusion = a_occlusion;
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

// The curves of render/look/light_curves.cpp, in GLSL: keep the two alike.
#define BL_LIGHT_CURVES                                                                        \
  "vec3 srgb_to_linear(vec3 c) {\n"                                                            \
  "  c = clamp(c, 0.0, 1.0);\n"                                                                \
  "  vec3 x = (c + 0.055) / 1.055, s1 = sqrt(x), s2 = sqrt(s1);\n"                             \
  "  vec3 curve = x * x * (0.79246530 * s1 + 0.27574867 * s2 - 0.06859544 * x);\n"             \
  "  return mix(curve, c / 12.92, step(c, vec3(0.04045)));\n"                                  \
  "}\n"                                                                                        \
  "vec3 linear_to_srgb(vec3 c) {\n"                                                            \
  "  c = clamp(c, 0.0, 1.0);\n"                                                                \
  "  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                                       \
  "  vec3 curve = clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);\n"  \
  "  return mix(curve, c * 12.92, step(c, vec3(0.0031308)));\n"                                \
  "}\n"                                                                                        \
  "vec3 tone_map(vec3 x) {\n"                                                                  \
  "  x = max(x, 0.0);\n"                                                                       \
  "  float l = dot(x, vec3(0.2126, 0.7152, 0.0722));\n"                                        \
  "  float t = l * (2.51 * l + 0.03) / (l * (2.43 * l + 0.59) + 0.14);\n"                      \
  "  vec3 c = x * (t / max(l, 1e-6));\n"                                                       \
  "  c /= max(1.0, max(c.r, max(c.g, c.b)));\n"                                                \
  "  return mix(c, vec3(1.0), clamp((t - 0.8) * 5.0, 0.0, 1.0));\n"                            \
  "}\n"                                                                                        \
  "float fresnel(float cos_view, float f0) {\n"                                                \
  "  float k = 1.0 - clamp(cos_view, 0.0, 1.0);\n"                                             \
  "  float k2 = k * k;\n"                                                                      \
  "  return f0 + (1.0 - f0) * k2 * k2 * k;\n"                                                  \
  "}\n"                                                                                        \
  "vec3 sky_colour(vec3 dir, vec3 top, vec3 horizon, vec3 ground) {\n"                         \
  "  return dir.y >= 0.0 ? mix(horizon, top, sqrt(clamp(dir.y, 0.0, 1.0)))\n"                  \
  "                      : mix(horizon, ground, clamp(-dir.y * 4.0, 0.0, 1.0));\n"              \
  "}\n"

// Value noise, smooth across cells of 1: arithmetic only (no sines, which cost a software
// rasteriser dearly), for the ground's patches and the sky's clouds.
#define BL_VALUE_NOISE                                                                         \
  "float value_hash(vec2 p) {\n"                                                               \
  "  vec3 q = fract(vec3(p.xyx) * 0.1031);\n"                                                  \
  "  q += dot(q, q.yzx + 33.33);\n"                                                            \
  "  return fract((q.x + q.y) * q.z);\n"                                                       \
  "}\n"                                                                                        \
  "float value_noise(vec2 p) {\n"                                                              \
  "  vec2 i = floor(p), f = fract(p);\n"                                                       \
  "  f = f * f * (3.0 - 2.0 * f);\n"                                                           \
  "  return mix(mix(value_hash(i), value_hash(i + vec2(1.0, 0.0)), f.x),\n"                    \
  "             mix(value_hash(i + vec2(0.0, 1.0)), value_hash(i + vec2(1.0, 1.0)), f.x), f.y);\n" \
  "}\n"

// Lighting happens in linear light: material colours and textures are decoded from sRGB first,
// and the result is exposed, tone mapped and encoded to sRGB right here, so the frame needs no
// pass of its own for it (the UI draws afterwards in its own colours, untouched).
const char* const lit_fragment = BL_LIGHT_CURVES BL_VALUE_NOISE R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_light;
in float v_occlusion;  // the baked share of the ambient that reaches the surface
layout(location = 0) out vec4 o_color;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;  // the cascades side by side: the static casters with this frame's moving ones over them
uniform float u_shadow_depth_per_metre;
uniform vec4 u_shadow_far_clamp;  // the far square's clear outer ring, texel centres: least xy, most zw
uniform vec4 u_shadow_near_box;   // where the near square is read, in far places: centre xy, half size zw
uniform vec4 u_shadow_near;       // a far place to the near square's: xy scale, zw offset
uniform vec3 u_sun_direction;   // the way the sunlight travels
uniform vec3 u_sun_color;       // colour x intensity, linear; zero when there is no sun
uniform vec3 u_ambient_up;      // the sky's light on a surface facing up, linear
uniform vec3 u_ambient_down;    // the ground's bounce on a surface facing down
uniform vec3 u_sky_top;         // the sky as seen, in scene light: what glass and wet roads mirror
uniform vec3 u_sky_horizon;
uniform vec3 u_sky_ground;
uniform vec3 u_camera;
uniform vec4 u_fog;             // rgb (scene light), density (0: no fog)
uniform float u_exposure;
uniform float u_emission;       // 0 shaded .. 1 glowing in full
uniform vec4 u_glow;            // a 1: the whole surface glows in rgb (linear); 0: its bright texels, in their own colour
uniform float u_reflect;        // head-on reflectance of glass, water or a wet road
uniform float u_wet;            // 0 dry .. 1 a paved road in the rain
uniform int u_light_count;
uniform vec4 u_light_position[8];  // xyz, range
uniform vec4 u_light_color[8];     // rgb x intensity, type (1 point, 2 spot)
uniform vec4 u_light_direction[8]; // xyz forward of a spot
uniform float u_fade_end;       // a prop's draw distance (0: none): it dissolves over the last
uniform float u_fade_width;     // this many metres before it

#ifdef BL_TERRAIN
// The countryside's ground: u_texture is its grass, laid in world space so neighbouring pieces
// (the fields, the hills, the tracks over them) meet without a seam.
uniform sampler2D u_dirt;  // bare patches on the flat, scree on middling slopes, the worn tracks
#ifdef BL_ROCK
uniform sampler2D u_rock;  // faces too steep for soil
#endif
uniform float u_worn;      // 1: a track, worn to dirt across its width (u) and ragged at its edges


// Grass where the ground is level, dirt in patches and on slopes, rock on the steep faces: the
// weights are the C++ side's terrain_weights (render/look/terrain_blend.h), keep the two alike.
vec4 terrain_texel(vec3 n) {
  vec2 flat_at = v_world.xz;
  vec3 dirt = texture(u_dirt, flat_at * 0.125).rgb;
  float lumpy = value_noise(flat_at * 0.06) + (dot(dirt, vec3(0.33)) - 0.4) * 0.6;
  float steep = 1.0 - abs(n.y);
  float edge = min(v_uv.x, 1.0 - v_uv.x) * 2.0;  // 0 at a track's edges, 1 down its middle
  float worn = u_worn * smoothstep(0.02, 0.22, edge + (lumpy - 0.5) * 0.3);
  // Past the ragged edge the ground's own grass shows; so it does where a track's thin sides stand.
  if (u_worn > 0.5 && (worn < 0.02 || steep > 0.5)) discard;
  float bare = max(max(smoothstep(0.74, 0.86, lumpy), smoothstep(0.2, 0.3, steep)), worn);
  // The grass's tone drifts with the noise, so its tiles do not repeat across a field.
  vec3 grass = texture(u_texture, flat_at * 0.25).rgb * (0.8 + 0.35 * lumpy);
  vec3 ground = mix(grass, dirt, bare);
#ifdef BL_ROCK
  float rocky = smoothstep(0.34, 0.44, steep + (lumpy - 0.5) * 0.15);
  vec3 rock = texture(u_rock, (abs(n.x) > abs(n.z) ? v_world.zy : v_world.xy) * (1.0 / 6.0)).rgb;
  ground = mix(ground, rock, rocky);
#endif
  return vec4(ground, 1.0);
}
#endif

float sun_visibility(vec3 n) {
#ifndef BL_SHADOWS
  return 1.0;
#else
  // v_light is the place in the far square already (the sun's view is orthographic, w is 1).
  vec3 p = v_light.xyz;
  float slope = 1.0 - max(dot(n, -u_sun_direction), 0.0);
  float bias = (0.03 + 0.12 * slope) * u_shadow_depth_per_metre;  // a few centimetres, more on slopes
  // The cascades share the sun's axes and depth: the near square's place is the far one's scaled,
  // and wherever the near square holds the point, it is the one read. Past the far square, the
  // place clamped onto its clear ring reads sunlit. One tap either way: the map's linear filter
  // compares the four nearest texels already.
#if defined(BL_SHADOW_NEAR)
  vec2 at = p.xy * u_shadow_near.xy + u_shadow_near.zw;  // the whole draw lies in the near square
#elif defined(BL_SHADOW_FAR)
  vec2 at = clamp(p.xy, u_shadow_far_clamp.xy, u_shadow_far_clamp.zw);  // none of it does
#else
  bvec2 inside = lessThan(abs(p.xy - u_shadow_near_box.xy), u_shadow_near_box.zw);
  vec2 at = all(inside) ? p.xy * u_shadow_near.xy + u_shadow_near.zw
                        : clamp(p.xy, u_shadow_far_clamp.xy, u_shadow_far_clamp.zw);
#endif
  return texture(u_shadow_map, vec3(at, p.z - bias));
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
#if defined(BL_TERRAIN)
  vec4 texel = terrain_texel(normalize(v_normal)) * v_color;
#elif defined(BL_TEXTURE)
  vec4 texel = texture(u_texture, v_uv) * v_color;
#else
  vec4 texel = v_color;
#endif
  if (texel.a < 0.02) discard;
  vec3 albedo = srgb_to_linear(texel.rgb);
  float alpha = texel.a;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
#ifdef BL_MIRROR
  // Water on the road darkens it: the asphalt's pores fill and scatter less.
  albedo *= 1.0 - 0.5 * u_wet;
  vec3 to_eye = normalize(u_camera - v_world);
  vec3 mirrored = reflect(-to_eye, n);
  vec3 sheen = vec3(0.0);
#endif
  vec3 light = mix(u_ambient_down, u_ambient_up, n.y * 0.5 + 0.5) * v_occlusion;
  float sun_seen = sun_visibility(n);
  light += u_sun_color * max(dot(n, -u_sun_direction), 0.0) * sun_seen;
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
#ifdef BL_MIRROR
    // A wet road mirrors the lamps and headlights in long streaks.
    float streak = max(dot(mirrored, l), 0.0);
    streak *= streak;
    streak *= streak;
    streak *= streak;  // the eighth power, squared up: a software rasteriser's pow() costs far more
    sheen += u_light_color[i].rgb * falloff * (streak * streak * streak) * 2.0 * u_wet;
#endif
  }
#endif
  vec3 color = albedo * light;
#ifdef BL_MIRROR
  {
    // A wet road's film of water is rough with the rain: it mirrors the sky only in part.
    float f = fresnel(dot(n, to_eye), u_reflect) * (1.0 - 0.5 * u_wet);
    f = min(f, 1.0 - 0.75 * u_wet);
    vec3 sky = sky_colour(mirrored, u_sky_top, u_sky_horizon, u_sky_ground);
    float glint = max(dot(mirrored, -u_sun_direction), 0.0);
    for (int k = 0; k < 7; ++k) glint *= glint;  // the 128th power: the sun's small bright image
    sky += u_sun_color * glint * sun_seen * 6.0;
    color = mix(color, sky, f);
#ifdef BL_LAMPS
    color += sheen * u_wet;
#endif
    alpha = mix(alpha, 1.0, f);  // what a pane reflects hides what is behind it
  }
#endif
  // Glowing materials: lamps and lights in full, a facade only where its texels are bright (its
  // windows, not its walls).
  float glow = u_emission * mix(smoothstep(0.6, 0.85, max(texel.r, max(texel.g, texel.b))), 1.0, u_glow.a);
  color = mix(color, mix(albedo, u_glow.rgb, u_glow.a) * 1.6, glow);
#ifdef BL_FOG
  if (u_fog.w > 0.0) {
    float f = u_fog.w * length(v_world - u_camera);
    color = mix(u_fog.rgb, color, clamp(exp(-f * f), 0.0, 1.0));
  }
#endif
  o_color = vec4(linear_to_srgb(tone_map(color * u_exposure)), alpha);
}
)";

// Takes the same input block as lit_vertex although it reads only the position and the model
// columns, so one vertex array and one instance buffer serve both programs. It passes nothing on,
// which matches the empty fragment stage below. What the depth is seen from depends solely on the
// matrix given as u_view_proj. The product is grouped differently from lit_vertex, which
// transforms to world space first, so the two depths for one vertex may differ in their last bits;
// a pass that tests for equal depth against the other's result could not rely on a match.
const char* const depth_vertex = BL_INSTANCED_INPUTS R"(
uniform mat4 u_view_proj;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  gl_Position = u_view_proj * model * vec4(a_position, 1.0);
}
)";

// The body is empty because the rasteriser writes depth by itself from gl_Position, and there is
// no colour output to feed, which suits a ShadowMap with its draw buffer set to none. A stage is
// still supplied since build compiles and links both. Without a discard or a write to
// gl_FragDepth, the GPU is free to test depth early. It also means that nothing is cut out here:
// the distance dissolve, the nearly transparent texels and the ragged track edges that
// lit_fragment discards are all written as whole triangles.
const char* const depth_fragment = R"(
void main() {}
)";

// Needs no vertex buffer: a draw of three vertices gives IDs 0, 1 and 2, which become (-1, -1),
// (3, -1) and (-1, 3), a triangle whose long side just touches the corner (1, 1). Core GL still
// wants some vertex array bound. With z and w both 1 the depth lands exactly on the far value, so
// against a buffer cleared to 1 the test has to accept equality. Each point is divided by its own
// w before subtracting, which cancels the camera's position and leaves a direction; the projection
// needs a finite far plane, or far.w would be 0.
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

// Layers are painted back to front: gradient, sun, stars, clouds, then fog, so each later one can
// cover those before it. The sun disc is full within about 0.7 degrees of its centre and gone by
// 1.0. Cloud cover moves two thresholds: at a share of 0.5 the noise fades in from 0.5 to 0.75, so
// 0.625 gives half cover. The two noise weights add up to 1, which keeps n in that range. Adding
// 0.08 to the height keeps the division finite at the horizon. Fog hides 85% there and nothing
// from a height of one third upwards.
const char* const sky_fragment = BL_LIGHT_CURVES BL_VALUE_NOISE R"(
in vec3 v_ray;
layout(location = 0) out vec4 o_color;
uniform vec3 u_top;         // the gradient in scene light: it shows as the sky look's colours
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_light;   // the sun disc's light
uniform float u_stars;      // 1: draw stars
uniform vec4 u_clouds;      // rgb in scene light, the share of the sky they cover
uniform float u_time;       // seconds: the clouds drift
uniform float u_exposure;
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
  float s = max(dot(dir, -u_sun_direction), 0.0);
#ifdef BL_SUN
  // The disc far brighter than any sky: the tone map rolls it off to white instead of clipping.
  color += u_sun_light * (smoothstep(0.99985, 0.99993, s) * 12.0 + pow(s, 12.0) * 0.25);
#endif
#ifdef BL_STARS
  if (u_stars > 0.5 && up > 0.05) {
    vec3 cell = floor(dir * 220.0);
    float h = hash(cell);
    color += vec3(step(0.9975, h) * clamp(up * 3.0, 0.0, 1.0));
  }
#endif
  if (u_clouds.a > 0.0 && up > 0.0) {
    // A flat layer overhead: near the horizon it is seen edge on, so its cells crowd together.
    vec2 p = dir.xz / (up + 0.08) * 1.3 + vec2(u_time * 0.004, u_time * 0.0015);
    float n = value_noise(p) * 0.65 + value_noise(p * 2.7 + 5.3) * 0.35;
    float cover = smoothstep(1.0 - u_clouds.a, 1.15 - u_clouds.a * 0.8, n) * smoothstep(0.0, 0.1, up);
    // Lit from the sun's side, darker where they are thick.
    float toward_sun = s * s * s;
    vec3 cloud = u_clouds.rgb * (1.0 - 0.35 * smoothstep(0.5, 1.0, n)) + u_sun_light * (toward_sun * toward_sun) * 0.4;
    color = mix(color, cloud, cover);
  }
  if (u_fog.w > 0.0) color = mix(color, u_fog.rgb, clamp(1.0 - up * 3.0, 0.0, 1.0) * 0.85);
  o_color = vec4(linear_to_srgb(tone_map(color * u_exposure)), 1.0);
}
)";

// Wraps each drop into the box around the camera without moving it in the world. On an axis with a
// box of 20, a seed of 0.25 and time 0, a camera at 0 gives mod(15, 20) = 15 and places the drop
// at 5; a camera at 8 gives 7 and again 5; a camera at 20 gives mod(-5, 20) = 15 and 25, one box
// further on. Both ends of a streak must share one seed so that they wrap together, and the tail
// is shifted only after the wrap, or a streak could be torn across the box. The shift points back
// up the path of the fall.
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

// Opacity runs from the full u_color.a at the head to a fifth of it at the tail, since v_fade goes
// from 1.0 to 0.2 along the streak. It shows only with alpha blending on; without it the streak
// would be one solid colour. The colour is written as given, with no exposure, tone mapping or
// sRGB encoding, so u_color has to be in display colours, unlike the linear scene light that the
// lit and sky stages take.
const char* const rain_fragment = R"(
in float v_fade;
layout(location = 0) out vec4 o_color;
uniform vec4 u_color;
void main() { o_color = vec4(u_color.rgb, u_color.a * v_fade); }
)";

// Uses the same three-vertex triangle as the sky, with texture coordinates from 0 to 2, so the
// part on screen spans exactly 0 to 1. Depth is mid-range here, so a depth test left on could
// reject it. The fragment stage paired with it skips pixels whose contrast is below an eighth of
// the brightest tap, but at least 0.0312: with a brightest tap of 0.8 the limit is 0.1, and with
// 0.2 the floor applies instead of 0.025. Its taps along an edge fall between texels, so u_scene
// needs linear filtering, which a ColorTarget's texture has.
const char* const edge_smoothing_vertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fast approximate antialiasing, for a window without multisampling: where the brightness jumps
// across a pixel, blend along the edge found from the four diagonal neighbours; flat areas (most of
// the picture) cost five taps and nothing more.
const char* const edge_smoothing_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_scene;
uniform vec2 u_texel;  // one pixel in texture coordinates
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 tap(vec2 at) { return texture(u_scene, at).rgb; }
void main() {
  vec3 middle = tap(v_uv);
  float m = luma(middle);
  float nw = luma(tap(v_uv + vec2(-1.0, -1.0) * u_texel));
  float ne = luma(tap(v_uv + vec2(1.0, -1.0) * u_texel));
  float sw = luma(tap(v_uv + vec2(-1.0, 1.0) * u_texel));
  float se = luma(tap(v_uv + vec2(1.0, 1.0) * u_texel));
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    o_color = vec4(middle, 1.0);
    return;
  }
  vec2 along = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  along = clamp(along / (min(abs(along.x), abs(along.y)) + reduce), -8.0, 8.0) * u_texel;
  vec3 near = 0.5 * (tap(v_uv - along / 6.0) + tap(v_uv + along / 6.0));
  vec3 wide = 0.5 * near + 0.25 * (tap(v_uv - along * 0.5) + tap(v_uv + along * 0.5));
  float w = luma(wide);
  o_color = vec4(w < lo || w > hi ? near : wide, 1.0);
}
)";

#undef BL_INSTANCED_INPUTS
#undef BL_LIGHT_CURVES
#undef BL_VALUE_NOISE

}  // namespace bl::render::shaders
