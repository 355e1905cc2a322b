#pragma once
// The "Track" builder of scene data. It expands a compact segment list into track pieces below the
// object that holds it:
//
//   "build": {"builder": "Track", "start": [0, 4, 0], "heading": 0, "ground": 0,
//             "segments": [["straight", 60], ["right", 35, 90], ["crest", 100, 8], ["dip", 60, 3],
//                          ["left", 50, 45], ["ramp", 40, -2]],
//             "markers": [["Spawn", 30]], "layer": 13}
//
// Curves are [side, radius, degrees], crests and dips [kind, length, height], ramps [length, rise].
// Every segment becomes a child "Piece<n>" holding its rail tubes (capsule colliders without
// friction), its base beams named "Base", and its drawn rails, ties and supports, all on layer 9 (the
// player's track) or on the "layer" given. Markers are empty children placed on the track line at a
// distance along it, facing along the track.

#include <string>

#include "content/track/track_path.h"
#include "platform/scene.h"
#include "ride/physics_layers.h"

namespace game::track {

// Reads the builder arguments into a layout; returns what is wrong, or an empty string.
std::string read_layout(const pf::scene::BuildArgs& args, Layout& out);
// Where supports stand: drawn from the base down to `height` when present.
struct Ground {
    bool present = false;
    float height = 0;
};
// Builds the pieces of `layout` below `target`, on `layer`.
void build_track(pf::Object& target, const Layout& layout, const Ground& ground = {},
                 int layer = game::layers::k_track);
// Registers the "Track" builder with the scene reader.
void register_track_builder();

}  // namespace game::track
