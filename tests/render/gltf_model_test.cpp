// glTF models: read into the game's left-handed axes, expanded into draw items part by part,
// their materials registered as the game's own, and every way a model name can fail.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>

#include "platform/graphics/graphics.h"
#include "platform/log/log.h"
#include "render/mesh/mesh_library.h"
#include "render/mesh/primitives.h"
#include "render/model/gltf_model.h"
#include "render/model/model_items.h"
#include "render/scene/frame_scene.h"
#include "render/scene/static_batches.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(BUSLANE_TEST_DIR) / "render" / "fixtures";

glm::vec3 at(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void expect_near(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Every triangle of a closed convex mesh faces away from its middle, by the game's rule.
void expect_faces_out(const MeshData& m) {
  glm::vec3 lo, hi;
  m.bounds(lo, hi);
  const glm::vec3 mid = (lo + hi) * 0.5f;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                    c = m.vertices[m.indices[t + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - mid), 0.0f) << "triangle " << t / 3;
    EXPECT_GT(glm::dot(n, m.vertices[m.indices[t]].normal), 0.0f) << "triangle " << t / 3;
  }
}

TEST(GltfFiles, ReadInTheGamesLeftHandedAxesWithTheGamesWinding) {
  GltfReadResult r = read_glb(kFixtures / "shapes.glb");
  ASSERT_EQ(r.error, "");
  const GltfModel& m = r.model;
  ASSERT_EQ(m.nodes.size(), 4u);
  EXPECT_EQ(m.roots, (std::vector<int>{0, 2, 3}));
  const GltfNode& body = m.nodes[size_t(m.find_node("Body"))];
  const GltfNode& foot = m.nodes[size_t(m.find_node("Foot"))];
  EXPECT_EQ(body.children, (std::vector<int>{m.find_node("Foot")}));
  // glTF's +x is the game's -x: the body stands at glTF x = 0.5, the foot's tip (glTF (1.2, 0.2, 0)
  // in the body's frame) reaches out to the model's left, the game's -x.
  expect_near(at(body.local, {0, 0, 0}), {-0.5f, 0, 0});
  expect_near(at(foot.local, {0, 0.5f, 0}), {-1.2f, 0.2f, 0});
  expect_near(at(foot.local, {0, -0.5f, 0}), {-0.2f, 0.2f, 0});
  expect_near(at(foot.local, {0, 0, 0.2f}), {-0.7f, 0.2f, 0.2f});  // the mirror leaves z alone
  // The pane faces glTF's +z, the model's front, and still faces +z.
  const GltfPrimitive& pane = m.meshes[size_t(m.nodes[size_t(m.find_node("Pane"))].mesh)][0];
  const MeshData& pm = pane.mesh;
  glm::vec3 n = glm::cross(pm.vertices[pm.indices[1]].position - pm.vertices[pm.indices[0]].position,
                           pm.vertices[pm.indices[2]].position - pm.vertices[pm.indices[0]].position);
  EXPECT_GT(n.z, 0.0f);
  // Double-sided glass: its back faces are triangles of their own, facing -z; the opaque bars,
  // taken as closed, are not doubled.
  ASSERT_EQ(pm.triangle_count(), 4u);
  for (size_t t = 0; t < 4; ++t) {
    const glm::vec3 a = pm.vertices[pm.indices[3 * t]].position, b = pm.vertices[pm.indices[3 * t + 1]].position,
                    c = pm.vertices[pm.indices[3 * t + 2]].position;
    const float facing = glm::cross(b - a, c - a).z;
    EXPECT_GT(t < 2 ? facing : -facing, 0.0f) << t;
    EXPECT_GT(pm.vertices[pm.indices[3 * t]].normal.z * facing, 0.0f) << t;
  }
  for (int mesh : {body.mesh, foot.mesh}) {
    SCOPED_TRACE(mesh);
    ASSERT_EQ(m.meshes[size_t(mesh)].size(), 1u);
    EXPECT_EQ(m.meshes[size_t(mesh)][0].mesh.triangle_count(), 12u);
    expect_faces_out(m.meshes[size_t(mesh)][0].mesh);
  }
  // An asymmetric vertex: x is negated, normals too.
  const MeshData& fm = m.meshes[size_t(foot.mesh)][0].mesh;
  glm::vec3 lo, hi;
  fm.bounds(lo, hi);
  expect_near(lo, {-0.2f, -0.5f, -0.2f});
  expect_near(hi, {0.2f, 0.5f, 0.2f});
  ASSERT_EQ(m.images.size(), 2u);
  ASSERT_EQ(m.images[0].width, 2);
  ASSERT_EQ(m.images[0].rgba.size(), 16u);
  // Top row first, as glTF's texture coordinates (v = 0 at the top) expect: red, green; blue, white.
  EXPECT_EQ(std::vector<unsigned char>(m.images[0].rgba.begin(), m.images[0].rgba.begin() + 8),
            (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255}));
  EXPECT_EQ(m.images[0].rgba[8 + 2], 255);  // blue, bottom left
  EXPECT_TRUE(m.images[0].nearest);  // as its sampler says
  EXPECT_FALSE(m.images[0].repeat);
}

TEST(GltfFiles, MaterialsReadWithDisplayColours) {
  GltfReadResult r = read_glb(kFixtures / "shapes.glb");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.model.materials.size(), 4u);
  const GltfMaterial &paint = r.model.materials[0], &lamp = r.model.materials[1], &glass = r.model.materials[2];
  EXPECT_EQ(paint.name, "Paint");
  EXPECT_EQ(paint.base_image, 0);
  EXPECT_FLOAT_EQ(paint.roughness, 0.5f);
  EXPECT_FLOAT_EQ(paint.metallic, 0.0f);
  EXPECT_TRUE(lamp.glows());
  EXPECT_FALSE(paint.glows());
  // Linear 0.8 and 0.2 are 0.906 and 0.485 on the display.
  EXPECT_NEAR(lamp.emissive.g, 0.906f, 0.002f);
  EXPECT_NEAR(lamp.emissive.b, 0.485f, 0.002f);
  EXPECT_EQ(glass.alpha, AlphaMode::blend);
  EXPECT_NEAR(glass.base_color.r, 0.735f, 0.002f);
  EXPECT_FLOAT_EQ(glass.base_color.a, 0.4f);  // alpha is not a colour: kept as it is
  EXPECT_EQ(r.model.materials[3].alpha, AlphaMode::mask);
  EXPECT_FLOAT_EQ(r.model.materials[3].alpha_cutoff, 0.5f);
}

// The baked occlusion dims the ambient light only where a file carries it: shares in normalized
// bytes or shorts are read as they are, anything else (plain integers, no attribute) is open sky.
TEST(GltfFiles, BakedOcclusionIsReadAndMissingIsOpen) {
  GltfReadResult r = read_glb(kFixtures / "occlusion.glb");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.model.meshes.size(), 1u);
  const std::vector<GltfPrimitive>& prims = r.model.meshes[0];
  ASSERT_EQ(prims.size(), 4u);
  const std::vector<std::vector<float>> want = {
      {1.0f, 128.0f / 255.0f, 0.0f, 64.0f / 255.0f},  // normalized bytes
      {1.0f, 0.0f, 32768.0f / 65535.0f, 1.0f},         // normalized shorts
      {1.0f, 1.0f, 1.0f, 1.0f},                        // plain bytes: not a share
      {1.0f, 1.0f, 1.0f, 1.0f},                        // none
  };
  for (size_t p = 0; p < prims.size(); ++p) {
    SCOPED_TRACE(p);
    ASSERT_EQ(prims[p].mesh.vertices.size(), 4u);
    for (size_t v = 0; v < 4; ++v) EXPECT_NEAR(prims[p].mesh.vertices[v].occlusion, want[p][v], 1e-5f) << v;
  }
  GltfReadResult plain = read_glb(kFixtures / "shapes.glb");
  ASSERT_EQ(plain.error, "");
  for (const auto& mesh : plain.model.meshes)
    for (const GltfPrimitive& prim : mesh)
      for (const Vertex& v : prim.mesh.vertices) EXPECT_EQ(v.occlusion, 1.0f);
  // Batching a part keeps its shading.
  MeshData batch;
  batch.append(prims[0].mesh, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
  EXPECT_NEAR(batch.vertices[2].occlusion, 0.0f, 1e-6f);
}

// The game's own models carry the bake: every bus part and prop is shaded somewhere (a crease, its
// foot on the ground) and open somewhere, and the people's bodies are darker in their folds.
TEST(GltfFiles, BuiltModelsCarryTheirOcclusion) {
  const std::filesystem::path models = std::filesystem::path(BUSLANE_TEST_DIR) / ".." / "assets" / "models";
  for (const char* file : {"bus_cityhopper.glb", "car_van.glb", "stop_shelter.glb", "bench.glb", "person_office.glb"}) {
    SCOPED_TRACE(file);
    GltfReadResult r = read_glb(models / file);
    ASSERT_EQ(r.error, "");
    const int body = r.model.find_node("Body");
    ASSERT_GE(body, 0);
    float lo = 1.0f, hi = 0.0f;
    for (const GltfPrimitive& prim : r.model.meshes[size_t(r.model.nodes[size_t(body)].mesh)])
      for (const Vertex& v : prim.mesh.vertices) {
        lo = std::min(lo, v.occlusion);
        hi = std::max(hi, v.occlusion);
      }
    EXPECT_LT(lo, 0.5f);
    EXPECT_EQ(hi, 1.0f);
  }
}

// Model files come from outside the code: any damage to one is refused or read within its
// bounds, never read past (the sanitizer builds run this too).
TEST(GltfFiles, DamagedFilesAreRefusedOrReadWithinTheirBounds) {
  std::ifstream in(kFixtures / "shapes.glb", std::ios::binary);
  const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 1000u);
  int refused = 0, read = 0;
  auto check = [&](const std::vector<unsigned char>& bytes) {
    GltfReadResult r = read_glb_bytes(bytes);
    if (!r.error.empty()) return void(++refused);
    ++read;
    for (const auto& mesh : r.model.meshes)
      for (const GltfPrimitive& p : mesh) {
        for (uint32_t i : p.mesh.indices) ASSERT_LT(i, p.mesh.vertices.size());
        ASSERT_EQ(p.mesh.indices.size() % 3, 0u);
      }
    for (const GltfNode& n : r.model.nodes) {
      ASSERT_LT(n.mesh, int(r.model.meshes.size()));
      for (int c : n.children) ASSERT_LT(size_t(c), r.model.nodes.size());
    }
    for (const GltfImage& im : r.model.images) ASSERT_EQ(im.rgba.size(), size_t(im.width) * size_t(im.height) * 4);
  };
  for (size_t cut = 0; cut < good.size(); cut += 97) check(std::vector<unsigned char>(good.begin(), good.begin() + long(cut)));
  for (size_t at = 0; at < good.size(); at += 5) {
    for (unsigned char v : {0x00, 0xff}) {
      std::vector<unsigned char> bad = good;
      bad[at] = v;
      check(bad);
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);  // damage to padding or pixel values leaves a readable file
}

// A runtime (for the material table) over a scene of models, and an assets folder holding them.
class Models : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Yard", R"({"objects": [
      {"name": "Bus", "position": [10, 0, 0], "components": [
        {"type": "MeshRenderer", "mesh": "models/shapes.glb", "material": "Test_Paint", "color": [1, 0.5, 1, 1]}]},
      {"name": "Shed", "position": [0, 0, 20], "components": [
        {"type": "MeshRenderer", "mesh": "models/shapes.glb#Body", "static": true}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box"}]}
    ]})"}});
    load("Yard");
    assets_ = dir_ / "assets";
    std::filesystem::create_directories(assets_ / "models");
    std::filesystem::create_directories(assets_ / "meshes");
    std::filesystem::copy_file(kFixtures / "shapes.glb", assets_ / "models" / "shapes.glb");
    std::filesystem::copy_file(kFixtures / "outside.glb", assets_ / "models" / "outside.glb");
    std::ifstream in(kFixtures / "shapes.glb", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(assets_ / "models" / "broken.glb", std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(assets_ / "models" / "notes.glb") << "not a model";
    meshes_ = std::make_unique<MeshLibrary>(assets_ / "meshes", assets_);
    meshes_->models().set_image_sink([this](const std::string& name, const GltfImage& im) { images_[name] = im; });
    material("Test_Paint").color = {0.2f, 0.4f, 0.6f, 1.0f};
  }
  std::vector<DrawItem> frame() {
    std::vector<DrawItem> items = gather_scene(*runtime_).items;
    expand_models(items, meshes_->models(), scratch_);
    return items;
  }
  std::vector<const DrawItem*> drawn_for(const std::vector<DrawItem>& items, const std::string& object) {
    std::vector<const DrawItem*> out;
    SlotId id = find(object)->get_component<MeshRenderer>()->component_id();
    for (const DrawItem& d : items)
      if (d.source == id) out.push_back(&d);
    return out;
  }
  const DrawItem* with_material(const std::vector<const DrawItem*>& items, const std::string& m) {
    for (const DrawItem* d : items)
      if (d->material == m) return d;
    return nullptr;
  }
  std::filesystem::path assets_;
  std::unique_ptr<MeshLibrary> meshes_;
  std::map<std::string, GltfImage> images_;
  std::vector<DrawItem> scratch_;
};

TEST_F(Models, ANameDrawsTheWholeSceneOrOneNodesSubtreeInItsOwnFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> materials;  // of its parts, in order
    glm::vec3 foot_tip;                  // where the foot's tip lands in the named frame (when drawn)
  } cases[] = {
      {"models/shapes.glb", {"Paint", "Lamp", "Glass", "Leaf"}, {-1.7f, 0.2f, 0}},  // the body at its place
      {"models/shapes.glb#Body", {"Paint", "Lamp"}, {-1.2f, 0.2f, 0}},      // the body's own frame
      {"models/shapes.glb#Foot", {"Lamp"}, {0, 0.5f, 0}},                  // the foot's own frame
      {"models/shapes.glb#Pane", {"Glass"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ModelPart>* parts = meshes_->models().parts(c.name);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), c.materials.size());
    for (size_t i = 0; i < parts->size(); ++i) {
      const ModelPart& p = (*parts)[i];
      EXPECT_EQ(p.material, "models/shapes.glb/" + c.materials[i]);
      auto mesh = meshes_->get(p.mesh);
      EXPECT_FALSE(meshes_->is_placeholder(p.mesh));
      if (c.materials[i] == "Lamp") {
        // The foot's mesh runs along its own y; its tip is the vertex with the largest y.
        glm::vec3 lo, hi;
        mesh->bounds(lo, hi);
        expect_near(at(p.local, {0, hi.y, 0}), c.foot_tip);
      }
    }
  }
  // Parts share their meshes between names, so they instance together.
  EXPECT_EQ(meshes_->models().parts("models/shapes.glb")->at(1).mesh,
            meshes_->models().parts("models/shapes.glb#Foot")->at(0).mesh);
}

TEST_F(Models, MaterialsAndImagesBecomeTheGamesOwn) {
  ASSERT_TRUE(meshes_->models().parts("models/shapes.glb"));
  const Material& paint = material("models/shapes.glb/Paint");
  ASSERT_EQ(paint.textures.count("_MainTex"), 1u);
  EXPECT_EQ(paint.textures.at("_MainTex"), "models/shapes.glb/image0");
  EXPECT_FALSE(paint.emissive);
  ASSERT_EQ(images_.count("models/shapes.glb/image0"), 1u);
  EXPECT_EQ(images_["models/shapes.glb/image0"].width, 2);
  const Material& lamp = material("models/shapes.glb/Lamp");
  EXPECT_TRUE(lamp.emissive);
  // It glows in its emission, brighter than its dark grey base.
  EXPECT_NEAR(lamp.color.r, 1.0f, 1e-4f);
  EXPECT_NEAR(lamp.color.g, 0.906f, 0.002f);
  EXPECT_EQ(lamp.textures.count("_MainTex"), 0u);
  EXPECT_NEAR(material("models/shapes.glb/Glass").color.a, 0.4f, 1e-4f);
  // A masked material draws its own copy of its image, cut at its alpha cutoff: the lit shader
  // drops what has no alpha left. The image itself stays as it is for anything else using it.
  const Material& leaf = material("models/shapes.glb/Leaf");
  ASSERT_EQ(leaf.textures.count("_MainTex"), 1u);
  const std::string cut = leaf.textures.at("_MainTex");
  EXPECT_NE(cut, "models/shapes.glb/image1");
  ASSERT_EQ(images_.count(cut), 1u);
  EXPECT_EQ(images_[cut].rgba[3], 255);
  EXPECT_EQ(images_[cut].rgba[7], 0);
  EXPECT_EQ(images_["models/shapes.glb/image1"].rgba[7], 100);
}

TEST_F(Models, ItemsExpandIntoPartsThatFollowTheirOwnersPaint) {
  std::vector<DrawItem> items = frame();
  auto bus = drawn_for(items, "Bus");
  ASSERT_EQ(bus.size(), 4u);
  EXPECT_EQ(drawn_for(items, "Shed").size(), 2u);
  EXPECT_EQ(drawn_for(items, "Crate").size(), 1u);
  EXPECT_EQ(items.size(), 7u);
  // The paint wears the owner's material (the garage swaps its livery texture there).
  EXPECT_EQ(with_material(bus, "models/shapes.glb/Paint"), nullptr);
  const DrawItem *paint = with_material(bus, "Test_Paint"),
                 *lamp = with_material(bus, "models/shapes.glb/Lamp"),
                 *glass = with_material(bus, "models/shapes.glb/Glass");
  ASSERT_TRUE(paint && lamp && glass);
  // Placed by the owner's matrix times the part's: the bus at x = 10, the body at game x = -0.5.
  expect_near(at(paint->model, {0, 0, 0}), {9.5f, 0, 0});
  // Paint: the owner's material colour times its tint; the rest: their own colour.
  EXPECT_NEAR(paint->color.g, 0.2f, 1e-4f);
  EXPECT_NEAR(paint->color.b, 0.6f, 1e-4f);
  EXPECT_NEAR(lamp->color.r, 1.0f, 1e-4f);
  EXPECT_NEAR(lamp->color.g, 0.906f, 0.002f);
  EXPECT_FLOAT_EQ(lamp->color.a, 1.0f);
  EXPECT_NEAR(glass->color.a, 0.4f, 1e-4f);  // the transparent layer
  EXPECT_FLOAT_EQ(with_material(bus, "models/shapes.glb/Leaf")->color.a, 1.0f);  // masked: opaque
  // The garage repaints: the next frame's paint follows, nothing else changes.
  material("Test_Paint").color = {0.9f, 0.1f, 0.1f, 1.0f};
  items = frame();
  bus = drawn_for(items, "Bus");
  EXPECT_NEAR(with_material(bus, "Test_Paint")->color.r, 0.9f, 1e-4f);
  EXPECT_NEAR(with_material(bus, "models/shapes.glb/Lamp")->color.g, 0.906f, 0.002f);
  // A fading owner fades every part.
  find("Bus")->get_component<MeshRenderer>()->color.a = 0.5f;
  items = frame();
  for (const DrawItem* d : drawn_for(items, "Bus")) EXPECT_LT(d->color.a, 0.999f) << d->material;
}

TEST_F(Models, StaticModelsBatchByTheirMaterials) {
  std::vector<DrawItem> items = frame();
  auto batches = build_static_batches(items, [this](const std::string& n) { return meshes_->get(n); }, 150.0f);
  ASSERT_EQ(batches.size(), 2u);  // the shed's paint and its lamp
  for (const StaticBatch& b : batches) {
    EXPECT_EQ(b.mesh.triangle_count(), 12u);
    EXPECT_EQ(b.material.rfind("models/shapes.glb/", 0), 0u);
    if (b.material == "models/shapes.glb/Lamp") {
      // The shed at z = 20 draws its body in the body's own frame: the foot reaches to x = -1.2.
      EXPECT_NEAR(b.lo.x, -1.2f, 1e-4f);
      EXPECT_NEAR(b.lo.z, 19.8f, 1e-4f);
    }
  }
}

TEST_F(Models, WhatCannotBeDrawnWarnsOnceAndStandsInAsABox) {
  const char* bad[] = {"models/missing.glb",      "models/broken.glb",   "models/notes.glb",
                       "models/shapes.glb#Wheel", "models/../shapes.glb", "models/outside.glb",
                       "models/shapes.gltf"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    log::clear();
    find("Bus")->get_component<MeshRenderer>()->mesh = name;
    for (int f = 0; f < 3; ++f) {
      std::vector<DrawItem> items = frame();
      auto bus = drawn_for(items, "Bus");
      ASSERT_EQ(bus.size(), 1u);
      EXPECT_EQ(bus[0]->mesh, name);
      EXPECT_EQ(meshes_->get(name)->triangle_count(), make_box().triangle_count());
    }
    EXPECT_TRUE(meshes_->is_placeholder(name));
    int warnings = 0;
    for (const log::Line& l : log::lines())
      if (l.level == log::Level::warning && l.text.find(name) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
  }
  // The model whose geometry points at the file beside it says why it was refused.
  log::clear();
  ModelLibrary fresh(assets_);
  EXPECT_FALSE(fresh.parts("models/outside.glb"));
  EXPECT_TRUE(log::contains("outside the file")) << (log::lines().empty() ? "" : log::lines().back().text);
}

}  // namespace
}  // namespace bl::render
