// Finding the static capsules that meet end to end, so that their contacts treat them as one tube
// (see tube_contacts.h). Run after a static capsule came, went, moved or changed.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "runtime/physics/physics_world.h"

namespace pf {

using detail::ColliderProxy;

namespace {

constexpr float k_cell = 0.01f;         // grid for finding ends that meet
constexpr float k_meet = 0.001f;        // ends closer than this are one point
constexpr float k_same_radius = 1e-4f;  // only tubes of one thickness join

struct End {
    ColliderProxy* capsule;
    int side;
    btVector3 point;
    btVector3 far;  // the capsule's other end
    float radius;
};

int64_t cell_key(int x, int y, int z) {
    return (static_cast<int64_t>(x) * 73856093) ^ (static_cast<int64_t>(y) * 19349663) ^
           (static_cast<int64_t>(z) * 83492791);
}

// Far-off points share the outermost cells (one short of the int range, so a neighbour cell still fits).
int cell_of(float v) {
    constexpr float k_last = 2147483520.0f;  // the largest float below INT_MAX
    float cell = std::floor(v / k_cell);
    if (!(cell > -k_last)) return -2147483520;
    if (cell > k_last) return 2147483520;
    return static_cast<int>(cell);
}

bool is_static_tube(const ColliderProxy& c) {
    return (c.standalone || c.chunk) && !c.owner && !c.collider->is_trigger() && c.shape.shape &&
           c.shape.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
}

}  // namespace

void PhysicsWorld::link_tubes() {
    tubes_dirty_ = false;
    std::vector<End> ends;
    for (auto& c : colliders_) {
        if (c->shape.shape && c->shape.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            c->shape.shape->setUserPointer(nullptr);
        if (!is_static_tube(*c)) continue;
        c->tube = {};
        c->tube.id = c->id;
        c->shape.shape->setUserPointer(&c->tube);
        const auto& capsule = static_cast<const btCapsuleShape&>(*c->shape.shape);
        const btTransform pose = detail::collider_pose(*c);
        const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        const btVector3 a = pose.getOrigin() - axis, b = pose.getOrigin() + axis;
        ends.push_back({c.get(), 0, a, b, capsule.getRadius()});
        ends.push_back({c.get(), 1, b, a, capsule.getRadius()});
    }
    std::unordered_multimap<int64_t, size_t> grid;
    grid.reserve(ends.size());
    for (size_t i = 0; i < ends.size(); ++i) {
        const btVector3& p = ends[i].point;
        grid.emplace(cell_key(cell_of(p.x()), cell_of(p.y()), cell_of(p.z())), i);
    }
    for (const End& e : ends) {
        const End* partner = nullptr;
        int meeting = 0;
        const int cx = cell_of(e.point.x()), cy = cell_of(e.point.y()), cz = cell_of(e.point.z());
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto [from, to] = grid.equal_range(cell_key(cx + dx, cy + dy, cz + dz));
                    for (auto it = from; it != to; ++it) {
                        const End& o = ends[it->second];
                        if (o.capsule == e.capsule || std::fabs(o.radius - e.radius) > k_same_radius)
                            continue;
                        if (o.point.distance2(e.point) > k_meet * k_meet) continue;
                        partner = &o;
                        ++meeting;
                    }
                }
        // Where three or more tubes meet (a switch), each keeps its own rounded end.
        if (meeting != 1) continue;
        detail::TubeEnds& mine = e.capsule->tube;
        mine.joined[e.side] = true;
        mine.far[e.side] = partner->far;
        mine.neighbour[e.side] = partner->capsule->id;
    }
    for (const End& e : ends)
        if (e.side == 0)
            detail::shape_tube(e.capsule->tube, static_cast<const btCapsuleShape&>(*e.capsule->shape.shape),
                               detail::collider_pose(*e.capsule));
}

}  // namespace pf
