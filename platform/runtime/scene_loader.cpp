// The scene file format (documented with examples in assets/scenes/README.md):
//   {"objects": [OBJECT, ...]}
//   OBJECT: {"id": "bus0", "name": "Bus", "tag": "Player", "layer": 0, "active": true,
//            "position": [x, y, z], "rotation": [x, y, z] (Euler degrees, local to the parent),
//            "components": [{"type": "ClassName", "field": value, ...}, ...],
//            "children": [OBJECT, ...]}
// Only "name" is required. References to objects and components are written as object ids.
#include "platform/runtime/scene_loader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/runtime/field_types.h"
#include "platform/runtime/reflect.h"

namespace bl {
namespace {

// fields points into the parsed document owned by run(), so an entry is valid only until run()
// returns.
struct PendingComponent {
  Component* component;
  const ClassInfo* cls;
  const json* fields;
  std::string where;  // "object 'Bus' (id 'bus0'), component GameManger"
};

// Loads in two passes: build() creates the whole object tree and notes each component, then wire()
// fills in the component fields. That way a field can refer to an object that stands later in the
// file. ids_ and pending_ are not cleared, so a Loader serves one file.
class Loader final : public LoadContext {
 public:
  explicit Loader(std::string label) : label_(std::move(label)) {}

  ObjectRef object(const std::string& id) override {
    auto it = ids_.find(id);
    if (it == ids_.end()) throw LoadError("no object with id '" + id + "'");
    return it->second;
  }

  // The first component that matches cls wins, in the order they were added; an unknown id already
  // throws in object().
  Component* component(const std::string& id, const ClassInfo& cls) override {
    SceneObject* o = object(id).get();
    for (auto& c : o->components())
      if (cls.is_instance(*c)) return c.get();
    throw LoadError("object '" + id + "' has no " + cls.name + " component");
  }

  // A LoadError from either pass becomes an error text here, with a null scene in the result; the
  // half-built scene is freed with its unique_ptr.
  SceneLoadResult run(const std::string& text, const std::string& name, int build_index) {
    SceneLoadResult result;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      // Parse again with exceptions for the position of the first error.
      try {
        (void)json::parse(text);
      } catch (const json::exception& e) {  // a parse error, or a number too large for a double
        result.error = label_ + ": malformed JSON: " + e.what();
        return result;
      }
    }
    auto scene = std::make_unique<Scene>(name, build_index);
    try {
      if (!doc.is_object()) throw LoadError("the file must hold a JSON object with \"objects\"");
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "note") throw LoadError("unknown top-level key '" + it.key() + "'");
      if (!doc.contains("objects") || !doc["objects"].is_array()) throw LoadError("\"objects\" must be a list");
      for (size_t i = 0; i < doc["objects"].size(); ++i) build(doc["objects"][i], *scene, nullptr, i);
      for (auto& p : pending_) wire(p);
    } catch (const LoadError& e) {
      result.error = label_ + ": " + e.what();
      return result;
    }
    result.scene = std::move(scene);
    return result;
  }

 private:
  // Names the object in error texts. Without a name it uses the zero-based place in the object's
  // own list, so an unnamed third child gives "object #2". It must cope with values that are not
  // objects, since build() calls it before checking that.
  std::string describe(const json& o, size_t index) {
    std::string s = "object";
    if (o.is_object() && o.contains("name") && o["name"].is_string()) s += " '" + o["name"].get<std::string>() + "'";
    else s += " #" + std::to_string(index);
    if (o.is_object() && o.contains("id") && o["id"].is_string()) s += " (id '" + o["id"].get<std::string>() + "')";
    return s;
  }

  // Creates one object with its settings, then its components, then its children, recursively.
  // Components therefore land in pending_ parent first. An error carries the description of the
  // innermost object, not of its parents.
  void build(const json& j, Scene& scene, SceneObject* parent, size_t index) {
    std::string where = describe(j, index);
    auto fail = [&](const std::string& what) { throw LoadError(where + ": " + what); };
    if (!j.is_object()) fail("must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string()) fail("needs a \"name\" string");
    SceneObject& o = parent ? parent->create_child(j["name"].get<std::string>())
                            : scene.create_root(j["name"].get<std::string>());
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "name" || k == "note" || k == "children" || k == "components") continue;
      if (k == "id") {
        if (!v.is_string()) fail("field 'id': expected a string");
        // ids_ spans the whole file, so an id may not be repeated even under another parent.
        if (!ids_.emplace(v.get<std::string>(), o.ref()).second) fail("field 'id': duplicate id '" + v.get<std::string>() + "'");
      } else if (k == "tag") {
        if (!v.is_string()) fail("field 'tag': expected a string");
        o.set_tag(v.get<std::string>());
      } else if (k == "layer") {
        // The integer test comes first, so the conversions are not tried on a string or a list. 31
        // passes, 32 fails.
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) fail("field 'layer': expected an integer 0..31");
        o.set_layer(v.get<int>());
      } else if (k == "active") {
        if (!v.is_boolean()) fail("field 'active': expected true or false");
        o.set_active(v.get<bool>());
      } else if (k == "position" || k == "rotation") {
        glm::vec3 p;
        try {
          TypeTraits<glm::vec3>::load(p, v, *this);
        } catch (const LoadError& e) {
          fail("field '" + k + "': " + e.what());
        }
        if (k == "position") o.set_local_position(p);
        else o.set_local_rotation(euler_to_quat(p));
      } else {
        fail("unknown field '" + k + "'");
      }
    }
    if (j.contains("components")) {
      const json& cs = j["components"];
      if (!cs.is_array()) fail("field 'components': expected a list");
      for (const json& c : cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail("field 'components': each component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const ClassInfo* cls = ClassRegistry::find(type);
        if (!cls) fail("unknown component '" + type + "'");
        if (!cls->create) fail("component '" + type + "' cannot be placed in a scene");
        Component* comp = o.add_component(cls->create());
        pending_.push_back({comp, cls, &c, where + ", component " + type});
      }
    }
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array()) fail("field 'children': expected a list");
      for (size_t i = 0; i < ch.size(); ++i) build(ch[i], scene, &o, i);
    }
  }

  // A field that the JSON leaves out stays as it was after creation. A bad value is reported with
  // its place in front, for example "object 'Bus' (id 'bus0'), component Door, field 'speed'" and
  // then the reason.
  void wire(const PendingComponent& p) {
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      if (it.key() == "type" || it.key() == "note") continue;
      const FieldDesc* f = p.cls->field(it.key());
      if (!f) throw LoadError(p.where + ": unknown field '" + it.key() + "'");
      // A field without a type has no loader to call, so naming it in the file is an error.
      if (!f->type) throw LoadError(p.where + ", field '" + it.key() + "': is computed and cannot be set");
      try {
        // The Loader passes itself as the LoadContext, through which a field's loader can look up
        // ids with object() and component().
        f->type->load(f->mutable_address(p.component), it.value(), *this);
      } catch (const LoadError& e) {
        throw LoadError(p.where + ", field '" + it.key() + "': " + e.what());
      } catch (const json::exception& e) {
        // A wrong JSON type can surface as the library's own exception. run() catches only
        // LoadError around this pass, so it is converted here.
        throw LoadError(p.where + ", field '" + it.key() + "': " + e.what());
      }
    }
  }

  std::string label_;
  std::map<std::string, ObjectRef> ids_;
  std::vector<PendingComponent> pending_;
};

}  // namespace

// label only prefixes error texts, while name and build_index go into the Scene. A fresh Loader
// for each call keeps the ids of different files apart.
SceneLoadResult read_scene_text(const std::string& text, const std::string& label, const std::string& name,
                                int build_index) {
  return Loader(label).run(text, name, build_index);
}

SceneLoadResult read_scene_file(const std::filesystem::path& file, const std::string& name, int build_index) {
  // Binary mode keeps the bytes as they are on disk, so error positions match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) return {nullptr, file.string() + ": cannot read the scene file"};
  std::stringstream ss;
  ss << in.rdbuf();
  return read_scene_text(ss.str(), file.string(), name, build_index);
}

}  // namespace bl
