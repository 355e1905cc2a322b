// Ray casts and the free functions of pf::physics.
#include <cstring>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

bool PhysicsWorld::CastInputs::same_as(const CastInputs& o) const {
    return std::memcmp(this, &o, sizeof *this) == 0;
}

namespace {

// Rays longer than this are cut here: far enough for any level, near enough for float precision.
constexpr float k_longest_ray = 10000;

// The nearest solid hit whose collider's layer is in the mask.
class NearestSolid : public btCollisionWorld::RayResultCallback {
public:
    NearestSolid(const PhysicsWorld& physics, uint32_t mask) : physics_(physics), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* tag = static_cast<const detail::ObjectTag*>(object->getUserPointer());
        return tag && !tag->trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        detail::ColliderProxy* c = physics_.collider_at(r.m_collisionObject, child);
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        if (!(mask_ & physics::layer_bit(c->collider->object().layer()))) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    detail::ColliderProxy* hit = nullptr;
    btVector3 normal;

private:
    const PhysicsWorld& physics_;
    uint32_t mask_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                uint32_t mask) {
    const float length = direction.length();
    if (length < 1e-12f || !(max_distance > 0)) return std::nullopt;
    // The same ray with nothing changed since it was cast has the same answer.
    const CastInputs inputs{origin, direction, max_distance, mask};
    for (const CastMemo& m : cast_memos_)
        if (m.version == cast_version_ && !query_sync_needed_ && m.inputs.same_as(inputs)) return m.answer;
    std::optional<RaycastHit> answer = cast(origin, direction, length, max_distance, mask);
    cast_memos_[next_memo_] = {inputs, cast_version_, answer};
    next_memo_ = (next_memo_ + 1) % cast_memos_.size();
    return answer;
}

std::optional<RaycastHit> PhysicsWorld::cast(Vec3 origin, Vec3 direction, float length, float max_distance,
                                             uint32_t mask) {
    if (query_sync_needed_) sync();
    // Bullet's bounds of moving bodies date from the start of the last step; they are brought to
    // the bodies' poses once after each step, for all the queries up to the next.
    if (bounds_stale_) {
        for (auto& b : bodies_)
            if (b->rb && b->rb->isInWorld()) dynamics_->updateSingleAabb(b->rb.get());
        bounds_stale_ = false;
    }
    const float reach = std::min(max_distance, k_longest_ray);
    const Vec3 to = origin + direction * (reach / length);
    NearestSolid callback(*this, mask);
    dynamics_->rayTest(to_bt(origin), to_bt(to), callback);
    if (!callback.hit) return std::nullopt;
    RaycastHit hit;
    hit.collider = callback.hit->collider;
    hit.rigidbody = callback.hit->owner ? callback.hit->owner->body : nullptr;
    hit.object = &hit.collider->object();
    hit.distance = reach * callback.m_closestHitFraction;
    hit.point = origin + direction * (hit.distance / length);
    hit.normal = to_pf(callback.normal.normalized());
    return hit;
}

namespace physics {

std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask) {
    return PhysicsWorld::of(World::current()).raycast(origin, direction, max_distance, layer_mask);
}

void set_layer_collision(int a, int b, bool enabled) {
    PhysicsWorld::of(World::current()).set_layer_collision(a, b, enabled);
}

bool layer_collision(int a, int b) { return PhysicsWorld::of(World::current()).layer_collision(a, b); }
Vec3 gravity() { return PhysicsWorld::of(World::current()).gravity(); }
void set_gravity(Vec3 g) { PhysicsWorld::of(World::current()).set_gravity(g); }

}  // namespace physics

}  // namespace pf
