#pragma once
// The web back-end's view of Detour: calls into the npm registry's WebAssembly build of Recast and
// Detour, which runs as a module of its own (detour_library.js). Objects are held by id; vectors
// go by pointer to three floats.
#include <cstdint>

extern "C" {
int bl_nav_mesh_create(const float* origin, float tile_width, float tile_depth, int max_tiles, int max_polys,
                       int query_nodes);
int bl_nav_mesh_add_tile(int mesh, const uint8_t* bytes, int size);
int bl_nav_mesh_finish(int mesh);
void bl_nav_mesh_destroy(int mesh);
int bl_nav_mesh_count(int mesh, int what);  // 0: tiles, 1: polygons
uint32_t bl_nav_find_nearest(int mesh, const float* center, const float* half, int flags, float* out);
uint32_t bl_nav_move_along(int mesh, uint32_t ref, const float* from, const float* to, int max_visited, float* out);

int bl_crowd_create(int mesh, int capacity, float max_radius, const float* avoid);
void bl_crowd_destroy(int crowd);
int bl_crowd_add(int crowd, const float* pos, const float* params);
void bl_crowd_remove(int crowd, int index);
int bl_crowd_request(int crowd, int index, uint32_t ref, const float* goal);
void bl_crowd_update(int crowd, float dt);
void bl_crowd_agent(int crowd, int index, float* out);
}

// Detour's crowd agent states (DetourCrowd.h), as the module reports them.
namespace bl::nav::web {
enum AgentState { kInvalid = 0, kWalking = 1, kOffMesh = 2 };
enum TargetState { kNone = 0, kFailed = 1, kValid = 2, kRequesting = 3, kWaitingForQueue = 4, kWaitingForPath = 5 };
}
