/*
 * Converts a walk mesh to and from one flat byte layout and moves it to and from disk. The layout
 * is a fixed header followed by the tiles, each behind its 32-bit length. encode_nav and
 * decode_nav must list the same fields in the same order and widths, and values are copied in the
 * machine's own byte order. Writing encodes first and compares with the old file; reading loads
 * the whole file before decoding it.
 */
#include "platform/navigation/nav_mesh_data.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace bl::nav {
namespace {

constexpr char kWalkMeshMagic[4] = {'B', 'L', 'N', 'V'};
// decode_nav accepts exactly this number, so a change to the layout needs a new one.
constexpr uint32_t kWalkMeshVersion = 1;
// Far beyond any level (a 4 km city in 38 m tiles is about 11,000); a larger count is damage.
constexpr uint32_t kMaxTiles = 1u << 16;

// Writes into a buffer sized up front (one allocation, no growth while writing).
class Writer {
 public:
  // Nothing here checks bounds: the size passed in must cover every later put.
  explicit Writer(size_t size) : out(size) {}
  // The argument's type decides how many bytes are written, hence the explicit int32_t and
  // uint32_t casts in encode_nav.
  template <typename T>
  void put(const T& v) {
    std::memcpy(out.data() + pos, &v, sizeof(T));
    pos += sizeof(T);
  }
  void put_bytes(const std::vector<uint8_t>& b) {
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!b.empty()) std::memcpy(out.data() + pos, b.data(), b.size());
    pos += b.size();
  }
  std::vector<uint8_t> out;
  size_t pos = 0;
};

class Reader {
 public:
  // Keeps a reference, so the byte vector must outlive the reader.
  explicit Reader(const std::vector<uint8_t>& b) : bytes(b) {}
  template <typename T>
  bool get(T& v) {
    // `pos` never passes the end, so the subtraction cannot wrap. On failure neither `v` nor `pos`
    // changes.
    if (bytes.size() - pos < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  size_t left() const { return bytes.size() - pos; }
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
};

// FNV-1a over the tiles: a file damaged on disk is refused instead of handed to Detour.
uint64_t checksum(const std::vector<std::vector<uint8_t>>& tiles) {
  // The start value and multiplier are part of the file format: with either changed, existing
  // files that hold tiles would fail the comparison.
  uint64_t h = 1469598103934665603ull;
  for (const auto& tile : tiles)
    for (uint8_t b : tile) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

std::vector<uint8_t> encode_nav(const NavMeshData& mesh) {
  // 4 + 4 + 20 + 12 + 8 = 48 bytes. Two tiles of 100 and 60 bytes then give 48 + 104 + 64 = 216 in
  // all.
  constexpr size_t kHeader = sizeof(kWalkMeshMagic) + sizeof(kWalkMeshVersion) + 5 * sizeof(float) + 3 * sizeof(int32_t) +
                             sizeof(uint64_t);
  size_t size = kHeader;
  for (const auto& tile : mesh.tiles) size += sizeof(uint32_t) + tile.size();
  Writer w(size);
  w.put(kWalkMeshMagic);
  w.put(kWalkMeshVersion);
  w.put(mesh.origin.x);
  w.put(mesh.origin.y);
  w.put(mesh.origin.z);
  w.put(mesh.tile_width);
  w.put(mesh.tile_depth);
  w.put(int32_t(mesh.max_tiles));
  w.put(int32_t(mesh.max_polys));
  w.put(uint32_t(mesh.tiles.size()));
  w.put(checksum(mesh.tiles));
  for (const auto& tile : mesh.tiles) {
    w.put(uint32_t(tile.size()));
    w.put_bytes(tile);
  }
  // A member of a local is not moved on return by itself; without std::move the whole buffer would
  // be copied.
  return std::move(w.out);
}

std::optional<NavMeshData> decode_nav(const std::vector<uint8_t>& bytes, std::string& error) {
  Reader r(bytes);
  char magic[4];
  uint32_t version = 0, count = 0;
  uint64_t sum = 0;
  NavMeshData m;
  int32_t max_tiles = 0, max_polys = 0;
  for (char& c : magic)
    if (!r.get(c)) return error = "too short for a walk mesh", std::nullopt;
  if (std::memcmp(magic, kWalkMeshMagic, 4) != 0) return error = "not a walk mesh file", std::nullopt;
  // If the file ends inside this field, version is still 0 and the message reports that.
  if (!r.get(version) || version != kWalkMeshVersion)
    return error = "walk mesh version " + std::to_string(version) + ", expected " + std::to_string(kWalkMeshVersion),
           std::nullopt;
  if (!r.get(m.origin.x) || !r.get(m.origin.y) || !r.get(m.origin.z) || !r.get(m.tile_width) ||
      !r.get(m.tile_depth) || !r.get(max_tiles) || !r.get(max_polys) || !r.get(count) || !r.get(sum))
    return error = "the header is cut short", std::nullopt;
  // The negated comparisons also refuse NaN. max_tiles is known to be positive after this, so the
  // cast to unsigned below keeps its value.
  if (!(m.tile_width > 0) || !(m.tile_depth > 0) || max_tiles <= 0 || max_polys <= 0)
    return error = "the tile grid is not valid", std::nullopt;
  // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
  if (count > kMaxTiles || count > uint32_t(max_tiles))
    return error = std::to_string(count) + " tiles is more than the grid holds", std::nullopt;
  m.max_tiles = max_tiles;
  m.max_polys = max_polys;
  m.tiles.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    // The size is held against the bytes left before any iterator is formed from it.
    if (!r.get(size) || size > r.left())
      return error = "tile " + std::to_string(i) + " is cut short", std::nullopt;
    m.tiles.emplace_back(bytes.begin() + long(r.pos), bytes.begin() + long(r.pos + size));
    r.pos += size;
  }
  if (r.left() != 0) return error = "unexpected bytes after the last tile", std::nullopt;
  if (checksum(m.tiles) != sum) return error = "the tiles are damaged (checksum mismatch)", std::nullopt;
  return m;
}

std::string write_nav_file(const std::filesystem::path& file, const NavMeshData& mesh) {
  std::vector<uint8_t> bytes = encode_nav(mesh);
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return {};
    }
  }
  std::filesystem::path tmp = file;
  // Appending keeps the temporary file in the target's directory, so the rename stays on one file
  // system; the process id keeps two bakes running at once from sharing it.
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + tmp.string();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return "cannot write " + tmp.string();
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return "cannot replace " + file.string() + ": " + ec.message();
  }
  return {};
}

std::optional<NavMeshData> read_nav_file(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto m = decode_nav(bytes, error);
  // decode_nav knows nothing of the file, so its name is added here.
  if (!m) error = file.string() + ": " + error;
  return m;
}

}  // namespace bl::nav
