#pragma once
// A baked walk mesh as plain data: the tile grid it lives on and each tile's Detour bytes.
// This is what the bake tool writes beside a scene and what the game loads with the scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bl::nav {

struct NavMeshData {
  glm::vec3 origin{0.0f};    // world position of the tile grid's corner
  float tile_width = 0.0f;   // metres along x
  float tile_depth = 0.0f;   // metres along z
  int max_tiles = 0;         // capacity of the tile table (a power of two)
  int max_polys = 0;         // polygons per tile the references can address
  std::vector<std::vector<uint8_t>> tiles;  // one Detour tile each
};

// Writes the mesh to `file` through a temporary file and a rename, so a reader never sees half
// a mesh. Leaves the file untouched when it already holds exactly these bytes (keeps its time
// stamp, so a rebuild that bakes the same mesh changes nothing). Returns an error text or empty.
std::string write_nav_file(const std::filesystem::path& file, const NavMeshData& mesh);

// Reads a mesh written by write_nav_file. Every count and size is checked against the file's
// length before it is used; a damaged file gives an error naming it, never a partial mesh.
std::optional<NavMeshData> read_nav_file(const std::filesystem::path& file, std::string& error);

// The bytes write_nav_file puts in a file (and read_nav_file takes back).
std::vector<uint8_t> encode_nav(const NavMeshData& mesh);
std::optional<NavMeshData> decode_nav(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace bl::nav
