/*
 * Reads meshes from a line-based text format and builds road and terrain meshes from JSON
 * descriptions; it also writes the text format. Each reader checks its input step by step and
 * returns at the first problem with a message that starts with the caller's label. An empty error
 * means success. After a failure the text reader may leave a partly filled mesh in the result, so
 * check the error before using the mesh.
 */
#include "render/mesh/mesh_file.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <sstream>

namespace bl::render {
namespace {

// Reads the next line that is neither empty nor a comment; false at the end of the input.
bool next_line(std::istream& in, std::string& line, int& number) {
  while (std::getline(in, line)) {
    // Skipped lines count too, so an error names the line as an editor shows it.
    ++number;
    size_t first = line.find_first_not_of(" \t\r");
    // A '#' starts a comment only as the first visible character; later in a line it is ordinary
    // text.
    if (first == std::string::npos || line[first] == '#') continue;
    return true;
  }
  return false;
}

std::string at(const std::string& label, int line, const std::string& what) {
  return label + ":" + std::to_string(line) + ": " + what;
}

}  // namespace

MeshReadResult read_mesh_text(std::istream& in, const std::string& label) {
  MeshReadResult r;
  std::string line, word;
  int number = 0;
  int version = 0;
  // A missing line, an unreadable number and a wrong keyword all end in the same error. For empty
  // input the line number is still 0.
  if (!next_line(in, line, number) || !(std::istringstream(line) >> word >> version) || word != "buslane-mesh") {
    r.error = at(label, number, "not a buslane mesh (the first line must be 'buslane-mesh 1')");
    return r;
  }
  if (version != 1) {
    r.error = at(label, number, "mesh format version " + std::to_string(version) + " is not supported");
    return r;
  }
  long count = -1;
  // A negative count is refused here, before the cast to size_t would turn it into a huge one.
  if (!next_line(in, line, number) || !(std::istringstream(line) >> word >> count) || word != "vertices" || count < 0) {
    r.error = at(label, number, "expected 'vertices N'");
    return r;
  }
  r.mesh.vertices.reserve(size_t(count));
  for (long i = 0; i < count; ++i) {
    Vertex v;
    // Anything after the eighth number is ignored. Colour and occlusion are not in the format and
    // keep the Vertex defaults.
    if (!next_line(in, line, number) ||
        !(std::istringstream(line) >> v.position.x >> v.position.y >> v.position.z >> v.normal.x >> v.normal.y >>
          v.normal.z >> v.uv.x >> v.uv.y)) {
      r.error = at(label, number, "vertex " + std::to_string(i) + " needs 8 numbers: position, normal, uv");
      return r;
    }
    r.mesh.vertices.push_back(v);
  }
  if (!next_line(in, line, number) || !(std::istringstream(line) >> word >> count) || word != "triangles" || count < 0) {
    r.error = at(label, number, "expected 'triangles N'");
    return r;
  }
  r.mesh.indices.reserve(size_t(count) * 3);
  for (long i = 0; i < count; ++i) {
    // Read as signed, so that -1 fails the range check below instead of wrapping to a large
    // unsigned index.
    long a = -1, b = -1, c = -1;
    if (!next_line(in, line, number) || !(std::istringstream(line) >> a >> b >> c)) {
      r.error = at(label, number, "triangle " + std::to_string(i) + " needs 3 vertex indices");
      return r;
    }
    long n = long(r.mesh.vertices.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      r.error = at(label, number, "triangle " + std::to_string(i) + " names a vertex outside 0.." + std::to_string(n - 1));
      return r;
    }
    r.mesh.indices.insert(r.mesh.indices.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
  }
  // Lines after the last declared triangle are not read.
  return r;
}

// Colour and occlusion are not written, so they return as defaults when read back. Numbers use the
// stream's own precision: at the standard six digits, 1234.5678 is written as 1234.57.
void write_mesh_text(std::ostream& out, const MeshData& mesh) {
  out << "buslane-mesh 1\nvertices " << mesh.vertices.size() << "\n";
  for (const Vertex& v : mesh.vertices)
    out << v.position.x << ' ' << v.position.y << ' ' << v.position.z << ' ' << v.normal.x << ' ' << v.normal.y << ' '
        << v.normal.z << ' ' << v.uv.x << ' ' << v.uv.y << "\n";
  // Rounds down, matching the loop below, which skips an incomplete last triangle; the reader
  // relies on the count being exact.
  out << "triangles " << mesh.indices.size() / 3 << "\n";
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    out << mesh.indices[i] << ' ' << mesh.indices[i + 1] << ' ' << mesh.indices[i + 2] << "\n";
}

namespace {

nlohmann::json parse_object(const std::string& text, const std::string& label, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value, which becomes an
  // ordinary error here.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = label + ": not a JSON object";
    return {};
  }
  return j;
}

bool read_number(const nlohmann::json& j, const char* key, float& out, const std::string& label, std::string& error) {
  // A missing key counts as success and leaves `out` at the default the caller gave it; only a
  // value of the wrong type fails.
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) {
    error = label + ": '" + key + "' must be a number";
    return false;
  }
  out = j[key].get<float>();
  return true;
}

}  // namespace

MeshReadResult read_road_json(const std::string& text, const std::string& label) {
  MeshReadResult r;
  nlohmann::json j = parse_object(text, label, r.error);
  if (!r.error.empty()) return r;
  RoadSpec def;
  // The first failed read stops the chain, so its message is not overwritten by the second.
  if (!read_number(j, "width", def.width, label, r.error) ||
      !read_number(j, "metresPerRepeat", def.metres_per_repeat, label, r.error))
    return r;
  if (!j.contains("points") || !j["points"].is_array()) {
    r.error = label + ": 'points' must be a list of [x, y, z]";
    return r;
  }
  for (size_t i = 0; i < j["points"].size(); ++i) {
    const auto& p = j["points"][i];
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
      r.error = label + ": points[" + std::to_string(i) + "] must be [x, y, z]";
      return r;
    }
    def.points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  r.mesh = make_road(def);
  // Whether the points are distinct is not checked here; an empty mesh from make_road is what
  // reports it.
  if (r.mesh.empty()) r.error = label + ": a road needs at least two distinct points";
  return r;
}

MeshReadResult read_terrain_json(const std::string& text, const std::string& label) {
  MeshReadResult r;
  nlohmann::json j = parse_object(text, label, r.error);
  if (!r.error.empty()) return r;
  TerrainSpec def;
  // Both are required, and a value written as 3.0 is refused because JSON parsing makes it a
  // floating-point number.
  if (!j.contains("columns") || !j["columns"].is_number_integer() || !j.contains("rows") || !j["rows"].is_number_integer()) {
    r.error = label + ": 'columns' and 'rows' must be whole numbers";
    return r;
  }
  def.columns = j["columns"].get<int>();
  def.rows = j["rows"].get<int>();
  if (!read_number(j, "cellSize", def.cell_size, label, r.error) ||
      !read_number(j, "metresPerRepeat", def.metres_per_repeat, label, r.error))
    return r;
  if (!j.contains("heights") || !j["heights"].is_array()) {
    r.error = label + ": 'heights' must be a list of numbers";
    return r;
  }
  for (const auto& h : j["heights"]) {
    if (!h.is_number()) {
      r.error = label + ": 'heights' must hold only numbers";
      return r;
    }
    def.heights.push_back(h.get<float>());
  }
  // Checked before building, so make_terrain gets a full grid: 3 columns by 4 rows need exactly 12
  // heights. Sizes below 2, negatives included, are rejected first, and the product is taken in
  // size_t so that it does not overflow an int.
  if (def.columns < 2 || def.rows < 2 || def.heights.size() != size_t(def.columns) * size_t(def.rows)) {
    r.error = label + ": a terrain needs at least 2 x 2 samples and exactly columns x rows heights";
    return r;
  }
  r.mesh = make_terrain(def);
  return r;
}

}  // namespace bl::render
