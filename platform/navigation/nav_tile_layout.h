#pragma once
// The byte layout of one baked Detour tile (32-bit polygon references), spelled out so that both
// navigation back-ends can check a tile before Detour trusts it: the native one, which checks
// these numbers against Detour's own structs at compile time, and the web one, whose Detour runs
// in a module of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bl::nav::tile_layout {

inline constexpr int32_t kMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
inline constexpr int32_t kVersion = 7;
inline constexpr int kVertsPerPolygon = 6;

inline constexpr size_t kHeaderSize = 100;
inline constexpr size_t kPolySize = 32;
inline constexpr size_t kLinkSize = 12;
inline constexpr size_t kPolyDetailSize = 12;
inline constexpr size_t kBVNodeSize = 16;
inline constexpr size_t kOffMeshConnectionSize = 36;

// Offsets in the header: magic, version, then the counts from polyCount to offMeshConCount.
inline constexpr size_t kMagicAt = 0, kVersionAt = 4, kPolyCountAt = 24, kVertCountAt = 28, kMaxLinkCountAt = 32,
                        kDetailMeshCountAt = 36, kDetailVertCountAt = 40, kDetailTriCountAt = 44,
                        kBVNodeCountAt = 48, kOffMeshConCountAt = 52;
// Offsets in a polygon: its vertex indices and their count.
inline constexpr size_t kPolyVertsAt = 4, kPolyVertCountAt = 30;

}  // namespace bl::nav::tile_layout

namespace bl::nav {
// Detour trusts the counts in a tile's header to lay out the rest of its bytes: true when they
// describe exactly the bytes there are, and polygons name only vertices the tile has.
bool tile_is_consistent(const std::vector<uint8_t>& tile);
}
