#pragma once
// Coarser copies of the round built-in shapes for things that cover few pixels: a sphere ten
// pixels across looks the same with a sixth of the triangles, and triangles are what a software
// rasteriser pays for.

#include "platform/render.h"

namespace pf {

inline constexpr int k_mesh_detail_levels = 4;

// Level 0 is the mesh `builtin_mesh` gives; higher levels are coarser. Boxes and quads have one level.
Mesh* builtin_mesh_at_detail(MeshShape shape, int detail);

// The level for a shape that covers about `diameter_pixels` on screen.
int mesh_detail_for(float diameter_pixels);

}  // namespace pf
