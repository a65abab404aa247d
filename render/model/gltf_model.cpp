/*
 * Reads a binary glTF file held in memory into the game's own model, with x mirrored throughout
 * and colours turned into display values. read_glb loads the bytes, read_glb_bytes lets the loader
 * parse them with outside files refused, and convert builds the model in dependency order: images,
 * materials, meshes, nodes, roots, skins, animations. Accessor data is reached through view_of,
 * which checks the range once so that the loops after it can index freely. The first failure sets
 * error and returns, which can leave a half-built model beside the message; an unreadable
 * animation channel is just left out.
 */
#include "render/model/gltf_model.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace bl::render {
namespace {

namespace tg = tinygltf;

// glTF's colour factors are linear; the game's colours and textures are display values.
float to_display(double linear) {
  // Clamping first keeps the power below away from negative numbers.
  float c = std::clamp(float(linear), 0.0f, 1.0f);
  // The sRGB transfer curve, straight near black and a power above it: linear 0.5 becomes about
  // 0.735.
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The files a model may name beside itself: none. Each is said to exist, so that reading it is
// what fails, with the reason.
bool any_file_exists(const std::string&, void*) { return true; }
// Paths are passed on unexpanded, so the message from refuse_read shows the name as the model
// gives it.
std::string same_path(const std::string& p, void*) { return p; }
// The text added to err matters as much as the false result: read_glb_bytes refuses a file when
// err is not empty, even if the loader reports success.
bool refuse_read(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "refers to '" + path + "' outside the file; a model must carry its own data\n";
  return false;
}
bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not allowed\n";
  return false;
}

// One accessor's elements, bounds-checked against its buffer: a broken file is refused, never read
// past its end.
struct AccessorView {
  // Points into a buffer of the parsed model and owns nothing, so a view must not outlive that
  // model.
  const unsigned char* data = nullptr;
  // The stride is in bytes, from the start of one element to the start of the next; interleaved
  // attributes make it larger than the element.
  size_t count = 0, stride = 0;
  int components = 0, component_type = 0;
  bool normalized = false;

  // One component as a float. There is no range check here: the caller keeps i below count and c
  // below components.
  float component(size_t i, int c) const {
    const unsigned char* p = data + i * stride;
    switch (component_type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied byte by byte because the data pointer need not be aligned for a float.
        std::memcpy(&f, p + 4 * c, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        float v = p[c];
        return normalized ? v / 255.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return normalized ? float(v) / 65535.0f : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float v = float(int8_t(p[c]));
        // A signed byte reaches down to -128, and -128 / 127 falls just below -1, hence the floor.
        // The short case below does the same with -32768.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
      }
      default:
        return 0.0f;
    }
  }
  // One element as a vertex index, kept in integers because a float cannot hold large 32-bit
  // values exactly. read_primitive rules out float data beforehand and compares the result with
  // the vertex count afterwards.
  uint32_t index(size_t i) const {
    const unsigned char* p = data + i * stride;
    switch (component_type) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }
};

// Follows accessor to buffer view to buffer, checking each index before using it, and returns
// nothing with error set when a step fails. The limit of 4 components suits vertex data and keys;
// read_skins raises it to 16 for matrices.
std::optional<AccessorView> view_of(const tg::Model& m, int accessor, std::string& error, int max_components = 4) {
  if (accessor < 0 || size_t(accessor) >= m.accessors.size()) {
    error = "an accessor index is out of range";
    return std::nullopt;
  }
  const tg::Accessor& a = m.accessors[size_t(accessor)];
  // A sparse accessor keeps replacement values apart from its base data, which a plain pointer and
  // stride cannot express.
  if (a.sparse.isSparse) {
    error = "sparse accessors are not supported";
    return std::nullopt;
  }
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) {
    error = "an accessor has no buffer view";
    return std::nullopt;
  }
  const tg::BufferView& bv = m.bufferViews[size_t(a.bufferView)];
  if (bv.buffer < 0 || size_t(bv.buffer) >= m.buffers.size()) {
    error = "a buffer view has no buffer";
    return std::nullopt;
  }
  const std::vector<unsigned char>& buf = m.buffers[size_t(bv.buffer)].data;
  int comp_size = tg::GetComponentSizeInBytes(uint32_t(a.componentType));
  int comps = tg::GetNumComponentsInType(uint32_t(a.type));
  if (comp_size <= 0 || comps <= 0 || comps > max_components) {
    error = "an accessor has an unsupported type";
    return std::nullopt;
  }
  AccessorView v;
  v.count = a.count;
  v.components = comps;
  v.component_type = a.componentType;
  v.normalized = a.normalized;
  size_t elem = size_t(comp_size) * size_t(comps);
  // A byteStride of 0 means that the elements are tightly packed.
  v.stride = bv.byteStride ? bv.byteStride : elem;
  size_t start = bv.byteOffset + a.byteOffset;
  // The last element needs its own bytes but no padding after it: 3 elements of 12 bytes at stride
  // 16 span 2 * 16 + 12 = 44 bytes. An empty accessor spans nothing.
  size_t span = v.count ? (v.count - 1) * v.stride + elem : 0;
  // Two nested ranges are checked, the accessor within its view and the view within its buffer. A
  // stride smaller than an element is refused as well.
  if (v.stride < elem || a.byteOffset + span > bv.byteLength || bv.byteOffset + bv.byteLength > buf.size()) {
    error = "an accessor reaches past the end of its buffer";
    return std::nullopt;
  }
  v.data = buf.data() + start;
  return v;
}

// A node's translation, rotation and scale as glTF holds them (identity where it has a matrix).
void node_trs(const tg::Node& n, glm::vec3& t, glm::quat& r, glm::vec3& s) {
  // A part the file leaves out is not written, so the values the caller passed in remain.
  if (n.translation.size() == 3) t = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
  if (n.rotation.size() == 4)
    r = glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) s = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
}

// The node's transform in glTF axes; convert mirrors it afterwards. A full matrix takes precedence
// over separate parts.
glm::mat4 node_matrix(const tg::Node& n) {
  if (n.matrix.size() == 16) {
    glm::dmat4 d = glm::make_mat4(n.matrix.data());  // column-major, as glTF stores it
    return glm::mat4(d);
  }
  // Multiplied up as translation, rotation, scale, so a point is scaled first and moved last.
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4)  // glTF: x, y, z, w
    m *= glm::mat4_cast(glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                                 float(n.rotation[2]))));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// One triangle list in the game's axes: x mirrored and each triangle's winding turned back, so
// (b - a) x (c - a) still points out of the surface.
bool read_primitive(const tg::Model& m, const tg::Primitive& p, GltfPrimitive& out, std::string& error) {
  // Gives -1 for an absent attribute. Positions pass that straight to view_of, which makes them
  // required; the optional ones are tested first.
  auto attr = [&](const char* name) -> int {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  auto pos = view_of(m, attr("POSITION"), error);
  if (!pos) return false;
  if (pos->components != 3) return error = "positions are not 3D", false;
  std::optional<AccessorView> nrm, uv, col;
  // An absent normal is fine, but one that is present and unreadable fails the model. The
  // attributes below follow the same pattern, assigning inside the condition.
  if (attr("NORMAL") >= 0 && !(nrm = view_of(m, attr("NORMAL"), error))) return false;
  if (attr("TEXCOORD_0") >= 0 && !(uv = view_of(m, attr("TEXCOORD_0"), error))) return false;
  if (attr("COLOR_0") >= 0 && !(col = view_of(m, attr("COLOR_0"), error))) return false;
  // The baked ambient occlusion (tools/models/occlusion.py): one value a vertex, 1 in the open.
  std::optional<AccessorView> occ;
  if (attr("_OCCLUSION") >= 0 && !(occ = view_of(m, attr("_OCCLUSION"), error))) return false;
  std::optional<AccessorView> joints, weights;
  if (attr("JOINTS_0") >= 0 && !(joints = view_of(m, attr("JOINTS_0"), error))) return false;
  if (attr("WEIGHTS_0") >= 0 && !(weights = view_of(m, attr("WEIGHTS_0"), error))) return false;
  // With this check the loops below can run to pos->count over whichever attributes are present.
  for (auto* v : {&nrm, &uv, &col, &occ, &joints, &weights})
    if (*v && (*v)->count < pos->count) return error = "an attribute has fewer elements than the positions", false;
  if (bool(joints) != bool(weights)) return error = "a skinned primitive needs both JOINTS_0 and WEIGHTS_0", false;
  if (joints) {
    if (joints->components != 4 || weights->components != 4 || joints->component_type == TINYGLTF_COMPONENT_TYPE_FLOAT)
      return error = "skin joints or weights are not four a vertex", false;
    out.joints.resize(pos->count);
    out.weights.resize(pos->count);
    for (size_t i = 0; i < pos->count; ++i) {
      glm::vec4 w(weights->component(i, 0), weights->component(i, 1), weights->component(i, 2), weights->component(i, 3));
      // Negative weights are cut to zero before summing, so they cannot cancel positive ones.
      w = glm::max(w, glm::vec4(0.0f));
      // Weights of 2, 1, 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0.
      float sum = w.x + w.y + w.z + w.w;
      // Weights that do not add up to one are scaled to; a vertex with none follows its first joint.
      out.weights[i] = sum > 1e-6f ? w / sum : glm::vec4(1, 0, 0, 0);
      // Joint numbers are positions in the skin's joint list, not node indices. The skin is not
      // known yet, so read_skins checks their range later.
      out.joints[i] = {joints->component(i, 0), joints->component(i, 1), joints->component(i, 2), joints->component(i, 3)};
    }
  }
  MeshData& mesh = out.mesh;
  mesh.vertices.resize(pos->count);
  for (size_t i = 0; i < pos->count; ++i) {
    Vertex& v = mesh.vertices[i];
    // Normals below are mirrored the same way, so they keep matching the surface.
    v.position = {-pos->component(i, 0), pos->component(i, 1), pos->component(i, 2)};
    if (nrm && nrm->components == 3) v.normal = {-nrm->component(i, 0), nrm->component(i, 1), nrm->component(i, 2)};
    if (uv && uv->components == 2) v.uv = {uv->component(i, 0), uv->component(i, 1)};
    // Red, green and blue go through the display curve, while alpha is coverage and stays as it
    // is. Without a fourth component the vertex is opaque.
    if (col && col->components >= 3)
      v.color = {to_display(col->component(i, 0)), to_display(col->component(i, 1)), to_display(col->component(i, 2)),
                 col->components == 4 ? col->component(i, 3) : 1.0f};
    // Integers that are not normalized say nothing of a share: such a file is read as unshaded.
    if (occ && (occ->normalized || occ->component_type == TINYGLTF_COMPONENT_TYPE_FLOAT))
      v.occlusion = std::clamp(occ->component(i, 0), 0.0f, 1.0f);
  }
  std::vector<uint32_t> idx;
  if (p.indices >= 0) {
    auto iv = view_of(m, p.indices, error);
    if (!iv) return false;
    if (iv->components != 1 || iv->component_type == TINYGLTF_COMPONENT_TYPE_FLOAT)
      return error = "indices are not integers", false;
    idx.resize(iv->count);
    for (size_t i = 0; i < iv->count; ++i) {
      idx[i] = iv->index(i);
      // Checked here because the flat normals below, and add_back_faces after them, use the
      // indices without looking again.
      if (idx[i] >= pos->count) return error = "an index points past the vertices", false;
    }
  } else {
    // Without indices the vertices are taken in order, three to a triangle.
    idx.resize(pos->count);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint32_t(i);
  }
  mesh.indices.reserve(idx.size());
  // Mirroring one axis turns triangles inside out, so the last two corners swap: 0, 1, 2 is stored
  // as 0, 2, 1. One or two indices left over at the end are dropped.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) mesh.indices.insert(mesh.indices.end(), {idx[t], idx[t + 2], idx[t + 1]});
  if (!nrm) {
    // No normals: each triangle's own (flat), from the game's winding rule.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      Vertex &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
             &c = mesh.vertices[mesh.indices[t + 2]];
      glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle without area has no direction, and normalizing its zero vector would give NaN,
      // so its vertices are left alone.
      if (glm::length(n) > 0.0f) a.normal = b.normal = c.normal = glm::normalize(n);
    }
  }
  out.material = p.material;
  return true;
}

// Doubles the mesh: each vertex is copied with its normal reversed, and each triangle is repeated
// on the copies with opposite winding. With 4 vertices, triangle 0, 1, 2 gains the partner 4, 6,
// 5. Separate copies are needed because a vertex carries one normal.
void add_back_faces(MeshData& mesh) {
  const uint32_t n = uint32_t(mesh.vertices.size());
  for (uint32_t i = 0; i < n; ++i) {
    // Copied by value, since push_back may move the array and leave a reference dangling.
    Vertex v = mesh.vertices[i];
    v.normal = -v.normal;
    mesh.vertices.push_back(v);
  }
  // Taken before the loop, which appends to the same list and would otherwise go on to its own
  // output.
  const size_t count = mesh.indices.size();
  for (size_t t = 0; t + 2 < count; t += 3)
    mesh.indices.insert(mesh.indices.end(), {mesh.indices[t] + n, mesh.indices[t + 2] + n, mesh.indices[t + 1] + n});
}

// Expands one to four channels of 8 or 16 bits to 8-bit RGBA. A failed image still returns an
// entry, with its name but no pixels, so image indices keep matching the file.
GltfImage read_image(const tg::Image& im, size_t index) {
  GltfImage out;
  out.name = im.name.empty() ? "image" + std::to_string(index) : im.name;
  // Negative sizes become 0 before the cast, which would otherwise make them enormous.
  size_t n = size_t(std::max(im.width, 0)) * size_t(std::max(im.height, 0));
  size_t bytes_per = im.bits == 16 ? 2 : 1;
  if (n == 0 || im.component < 1 || im.component > 4 || im.image.size() < n * size_t(im.component) * bytes_per)
    return out;  // not decoded: drawn plain
  out.width = im.width;
  out.height = im.height;
  out.rgba.resize(n * 4);
  for (size_t i = 0; i < n; ++i) {
    // Alpha starts opaque for images that have no alpha channel.
    unsigned char c[4] = {0, 0, 0, 255};
    for (int k = 0; k < im.component; ++k)
      c[k] = im.image[(i * size_t(im.component) + size_t(k)) * bytes_per + (bytes_per - 1)];  // 16 bits: the high byte
    if (im.component <= 2) {  // grey (and alpha)
      // In a two-channel image the second value is alpha, and it must be saved before c[1] is
      // overwritten with grey: 200, 90 becomes 200, 200, 200, 90.
      c[3] = im.component == 2 ? c[1] : 255;
      c[1] = c[2] = c[0];
    }
    std::memcpy(&out.rgba[i * 4], c, 4);
  }
  return out;
}

// Follows a texture to its image. A missing link gives -1, so a material index is either -1 or
// valid.
int image_of(const tg::Model& m, int texture) {
  if (texture < 0 || size_t(texture) >= m.textures.size()) return -1;
  int src = m.textures[size_t(texture)].source;
  return src >= 0 && size_t(src) < m.images.size() ? src : -1;
}

GltfMaterial read_material(const tg::Model& m, const tg::Material& mat, size_t index) {
  GltfMaterial out;
  out.name = mat.name.empty() ? "material" + std::to_string(index) : mat.name;
  const auto& pbr = mat.pbrMetallicRoughness;
  // The alpha factor is clamped but not put through the display curve.
  if (pbr.baseColorFactor.size() == 4)
    out.base_color = {to_display(pbr.baseColorFactor[0]), to_display(pbr.baseColorFactor[1]),
                      to_display(pbr.baseColorFactor[2]), std::clamp(float(pbr.baseColorFactor[3]), 0.0f, 1.0f)};
  out.base_image = image_of(m, pbr.baseColorTexture.index);
  if (mat.emissiveFactor.size() == 3)
    out.emissive = {to_display(mat.emissiveFactor[0]), to_display(mat.emissiveFactor[1]),
                    to_display(mat.emissiveFactor[2])};
  out.emissive_image = image_of(m, mat.emissiveTexture.index);
  // An alpha mode other than BLEND or MASK counts as opaque.
  out.alpha = mat.alphaMode == "BLEND" ? AlphaMode::blend : mat.alphaMode == "MASK" ? AlphaMode::mask : AlphaMode::opaque;
  out.alpha_cutoff = float(mat.alphaCutoff);
  out.metallic = std::clamp(float(pbr.metallicFactor), 0.0f, 1.0f);
  out.roughness = std::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f);
  out.double_sided = mat.doubleSided;
  return out;
}

// Needs the nodes and meshes already converted: joints are checked against the nodes, and the
// second loop checks each skinned node's vertices against its skin.
bool read_skins(const tg::Model& m, GltfModel& out, std::string& error) {
  for (const tg::Skin& sk : m.skins) {
    GltfSkin& skin = out.skins.emplace_back();
    for (int j : sk.joints) {
      if (j < 0 || size_t(j) >= out.nodes.size()) return error = "a skin's joint is not a node", false;
      skin.joints.push_back(j);
    }
    // Identity is what glTF prescribes when a skin has no inverse bind matrices.
    skin.inverse_bind.assign(skin.joints.size(), glm::mat4(1.0f));
    if (sk.inverseBindMatrices >= 0) {
      // 16 components let a 4x4 matrix through; the type check below then turns away other shapes.
      auto v = view_of(m, sk.inverseBindMatrices, error, 16);
      if (!v) return false;
      const tg::Accessor& a = m.accessors[size_t(sk.inverseBindMatrices)];
      if (a.type != TINYGLTF_TYPE_MAT4 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || v->count < skin.joints.size())
        return error = "a skin's inverse bind matrices are not one float 4x4 a joint", false;
      for (size_t i = 0; i < skin.joints.size(); ++i) {
        glm::mat4 ib;
        // Both glTF and glm store matrices column by column, so the bytes copy straight across.
        std::memcpy(&ib[0][0], v->data + i * v->stride, sizeof ib);
        // The vertices and nodes are mirrored, so the bind matrices must be too, or the joints
        // would pull the mesh out of shape.
        skin.inverse_bind[i] = mirror_x(ib);
      }
    }
  }
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    int s = m.nodes[i].skin, mesh = out.nodes[i].mesh;
    if (s < 0) continue;
    if (size_t(s) >= out.skins.size()) return error = "a node names a skin the file does not have", false;
    out.nodes[i].skin = s;
    if (mesh < 0) continue;
    // Runs per node because the same mesh may be used with different skins. The largest of a
    // vertex's four joints has to lie within the list, even where its weight is zero.
    for (const GltfPrimitive& p : out.meshes[size_t(mesh)])
      for (const glm::vec4& j : p.joints)
        if (glm::max(glm::max(j.x, j.y), glm::max(j.z, j.w)) >= float(out.skins[size_t(s)].joints.size()))
          return error = "a vertex names a joint its skin does not have", false;
  }
  return true;
}

// Animations in the game's axes. A channel that cannot be read (a morph target's weights, keys
// that do not match their values) is left out; the rest of the clip still plays.
void read_animations(const tg::Model& m, GltfModel& out, std::string& error) {
  for (const tg::Animation& a : m.animations) {
    GltfAnimation& anim = out.animations.emplace_back();
    anim.name = a.name;
    for (const tg::AnimationChannel& c : a.channels) {
      // A channel whose target node is absent or out of range is skipped.
      if (c.target_node < 0 || size_t(c.target_node) >= out.nodes.size()) continue;
      if (c.sampler < 0 || size_t(c.sampler) >= a.samplers.size()) continue;
      GltfChannel ch;
      ch.node = c.target_node;
      int width = 3;
      if (c.target_path == "translation") ch.path = GltfChannel::Path::translation;
      else if (c.target_path == "rotation") ch.path = GltfChannel::Path::rotation, width = 4;
      else if (c.target_path == "scale") ch.path = GltfChannel::Path::scale;
      else continue;
      const tg::AnimationSampler& s = a.samplers[size_t(c.sampler)];
      const bool cubic = s.interpolation == "CUBICSPLINE";
      // A cubic channel is marked linear: its key values are kept, its tangents are skipped, and
      // playback goes straight from value to value.
      ch.interpolation = s.interpolation == "STEP" ? GltfChannel::Interpolation::step : GltfChannel::Interpolation::linear;
      // view_of reports why it failed, but here a failure costs one channel and not the model, so
      // the text is dropped.
      std::string ignored;
      auto in = view_of(m, s.input, ignored), values = view_of(m, s.output, ignored);
      if (!in || !values || in->components != 1 || values->components != width || in->count == 0) continue;
      const size_t per_key = cubic ? 3 : 1;  // a cubic key: in-tangent, value, out-tangent
      if (values->count < in->count * per_key) continue;
      bool rising = true;
      for (size_t k = 0; k < in->count; ++k) {
        float t = in->component(k, 0);
        // Sampling searches the times with upper_bound, which needs them in order. Equal
        // neighbours pass; a step back or a time that is not finite rules the channel out.
        if (!std::isfinite(t) || (k > 0 && t < ch.times.back())) rising = false;
        ch.times.push_back(t);
        // For a cubic channel key 2 is found at 2 * 3 + 1 = 7, the middle of its three entries;
        // otherwise it is simply at 2.
        size_t at = k * per_key + (cubic ? 1 : 0);
        glm::vec4 v(values->component(at, 0), values->component(at, 1), values->component(at, 2),
                    width == 4 ? values->component(at, 3) : 0.0f);
        if (ch.path == GltfChannel::Path::rotation) v = glm::vec4(v.x, -v.y, -v.z, v.w);  // mirror_x, as x, y, z, w
        else if (ch.path == GltfChannel::Path::translation) v.x = -v.x;
        ch.values.push_back(v);
      }
      // Tested before the channel touches the clip, so a rejected one does not stretch the
      // duration either.
      if (!rising) continue;
      // The clip lasts until the latest key among its channels.
      anim.duration = std::max(anim.duration, ch.times.back());
      anim.channels.push_back(std::move(ch));
    }
  }
  (void)error;
}

GltfReadResult convert(const tg::Model& m) {
  GltfReadResult r;
  GltfModel& out = r.model;
  for (size_t i = 0; i < m.images.size(); ++i) out.images.push_back(read_image(m.images[i], i));
  // Filtering and wrapping belong to the texture in glTF but to the image here, so the first
  // texture that names an image decides for it.
  std::vector<bool> sampled(out.images.size(), false);
  for (const tg::Texture& t : m.textures) {
    if (t.source < 0 || size_t(t.source) >= out.images.size() || sampled[size_t(t.source)]) continue;
    sampled[size_t(t.source)] = true;
    if (t.sampler < 0 || size_t(t.sampler) >= m.samplers.size()) continue;
    const tg::Sampler& s = m.samplers[size_t(t.sampler)];
    GltfImage& im = out.images[size_t(t.source)];
    im.nearest = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
    // One flag covers both axes, and it is cleared when both of them clamp.
    im.repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE || s.wrapT != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  }
  for (size_t i = 0; i < m.materials.size(); ++i) out.materials.push_back(read_material(m, m.materials[i], i));
  for (const tg::Mesh& mesh : m.meshes) {
    std::vector<GltfPrimitive>& prims = out.meshes.emplace_back();
    for (const tg::Primitive& p : mesh.primitives) {
      // Mode -1 means that the file gave none, which glTF reads as triangles.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines: nothing to shade
      GltfPrimitive gp;
      if (!read_primitive(m, p, gp, r.error)) return r;
      // An unknown material number becomes -1, so a material that is set can be used as an index.
      if (gp.material >= int(out.materials.size())) gp.material = -1;
      if (gp.material >= 0) {
        const GltfMaterial& mat = out.materials[size_t(gp.material)];
        // The renderer culls back faces. A see-through surface (glass, a leaf) is seen from both
        // sides, so a double-sided one gets its back faces as triangles of their own. Opaque
        // double-sided materials (the exporter's default) are taken as closed shapes.
        if (mat.double_sided && mat.alpha != AlphaMode::opaque) add_back_faces(gp.mesh);
      }
      prims.push_back(std::move(gp));
    }
  }
  // The parent of each node, or -1. It is filled while the nodes are read and then serves the
  // cycle check and the choice of roots.
  std::vector<int> parents(m.nodes.size(), -1);
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tg::Node& n = m.nodes[i];
    GltfNode g;
    g.name = n.name;
    // The transform is kept twice, as a matrix and as separate parts, because animation replaces
    // the parts one by one. Both are mirrored.
    g.local = mirror_x(node_matrix(n));
    node_trs(n, g.translation, g.rotation, g.scale);
    g.translation.x = -g.translation.x;
    g.rotation = mirror_x(g.rotation);
    g.mesh = n.mesh >= 0 && size_t(n.mesh) < m.meshes.size() ? n.mesh : -1;
    for (int c : n.children) {
      // A tree: each node has one parent and is not its own ancestor.
      if (c < 0 || size_t(c) >= m.nodes.size() || parents[size_t(c)] >= 0 || size_t(c) == i) {
        r.error = "the node tree is broken (node " + std::to_string(c) + ")";
        return r;
      }
      parents[size_t(c)] = int(i);
      g.children.push_back(c);
    }
    out.nodes.push_back(std::move(g));
  }
  // Single parents do not rule out a ring: 1 and 2 can name each other as child. Walking up from
  // each node finds it, since a path longer than the node count must repeat.
  for (size_t i = 0; i < parents.size(); ++i) {
    int steps = 0;
    for (int p = parents[i]; p >= 0; p = parents[size_t(p)])
      if (++steps > int(parents.size())) {
        r.error = "the node tree has a cycle";
        return r;
      }
  }
  // Without a default scene the first one is used.
  int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (size_t(scene) < m.scenes.size()) {
    // A listed node that has a parent is not taken as a root, because its parent's transform would
    // be lost.
    for (int n : m.scenes[size_t(scene)].nodes)
      if (n >= 0 && size_t(n) < m.nodes.size() && parents[size_t(n)] < 0) out.roots.push_back(n);
  } else {
    // A file without that scene still gets roots: the nodes that have no parent.
    for (size_t i = 0; i < parents.size(); ++i)
      if (parents[i] < 0) out.roots.push_back(int(i));
  }
  if (!read_skins(m, out, r.error)) return r;
  read_animations(m, out, r.error);
  return r;
}

}  // namespace

// Expresses a transform in axes with x reversed: the right-hand s undoes the mirror, m acts, and
// the left-hand s mirrors again. A shift of (3, 1, 2) becomes (-3, 1, 2). Since s is its own
// inverse, mirroring a product equals multiplying the mirrored matrices, so nodes can be converted
// one at a time.
glm::mat4 mirror_x(const glm::mat4& m) {
  const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
  return s * m * s;
}

// The first node of that name in file order, or -1 if there is none.
int GltfModel::find_node(const std::string& name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

GltfReadResult read_glb_bytes(const std::vector<unsigned char>& bytes) {
  GltfReadResult r;
  // The size test comes first so that memcmp has four bytes to read; 12 is the length of a .glb
  // header.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
    r.error = "not a glTF binary (.glb)";
    return r;
  }
  tg::TinyGLTF loader;
  // Must be set before loading, or the loader would use its own file access.
  loader.SetFsCallbacks({&any_file_exists, &same_path, &refuse_read, &refuse_write, nullptr});
  // The texture cache flips the images it reads for OpenGL; glTF's texture coordinates expect
  // the top row first, and the decoder's flip setting is shared.
  stbi_set_flip_vertically_on_load(0);
  tg::Model m;
  std::string err, warn;
  bool ok = loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), unsigned(bytes.size()), "");
  if (!ok || !err.empty()) {
    while (!err.empty() && (err.back() == '\n' || err.back() == '.')) err.pop_back();
    r.error = err.empty() ? "cannot be read" : err;
    return r;
  }
  // A buffer the loader could not fill (it named a file) would be read as zeros: refuse it too.
  for (const tg::Buffer& b : m.buffers)
    if (!b.uri.empty() && b.data.empty()) {
      r.error = "a buffer refers to '" + b.uri + "' outside the file";
      return r;
    }
  // The parsed model dies with this call, so convert copies what it keeps.
  return convert(m);
}

GltfReadResult read_glb(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    GltfReadResult r;
    r.error = "no such file " + file.string();
    return r;
  }
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_glb_bytes(bytes);
}

}  // namespace bl::render
