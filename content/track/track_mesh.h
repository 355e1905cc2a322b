#pragma once
// Drawn geometry of the track: rail tubes, ties and supports, gathered into one mesh per piece.

#include <vector>

#include "platform/render.h"

namespace game::track {

class MeshBuilder {
public:
    // A six-sided tube through `points` (joined smoothly at shared points).
    void tube(const std::vector<pf::Vec3>& points, const std::vector<pf::Vec3>& ups, float radius);
    // A box with its centre, its three unit axes and its half sizes along them.
    void box(pf::Vec3 centre, pf::Vec3 x, pf::Vec3 y, pf::Vec3 z, pf::Vec3 half);
    bool empty() const { return indices_.empty(); }
    void fill(pf::Mesh& mesh) const;

private:
    std::vector<pf::Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace game::track
