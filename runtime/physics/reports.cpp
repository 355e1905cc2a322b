#include "runtime/physics/reports.h"

#include <algorithm>
#include <map>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

namespace {

uint64_t pair_key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t low_id(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t high_id(uint64_t key) { return static_cast<uint32_t>(key); }

bool contains(const std::vector<uint64_t>& sorted, uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

bool acts_as_trigger(const detail::ColliderProxy& c) { return c.standalone && c.tag.trigger; }

Vec3 velocity_of(const detail::ColliderProxy& c) { return c.owner ? c.owner->velocity_before : Vec3{}; }

// Every manifold of one collider pair, with whether its first body is the pair's higher id.
struct Manifold {
    const btPersistentManifold* manifold;
    bool swapped;
};

}  // namespace

struct ContactReports::PairState {
    bool trigger = false;
    bool touching = false;  // some contact at distance <= 0
    std::vector<Manifold> manifolds;
};

void ContactReports::collect(const PhysicsWorld& physics, btDispatcher& dispatcher) {
    std::map<uint64_t, PairState> pairs;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        detail::ColliderProxy* a = physics.collider_at(m->getBody0(), first.m_index0);
        detail::ColliderProxy* b = physics.collider_at(m->getBody1(), first.m_index1);
        if (!a || !b || a == b) continue;
        PairState& state = pairs[pair_key(a->id, b->id)];
        state.trigger = acts_as_trigger(*a) || acts_as_trigger(*b);
        for (int p = 0; p < m->getNumContacts(); ++p)
            state.touching |= m->getContactPoint(p).getDistance() <= 0;
        state.manifolds.push_back({m, a->id > b->id});
    }

    events_.clear();
    std::vector<uint64_t> triggers_now, solids_now;
    std::vector<Event> enters, collisions;
    for (auto& [key, state] : pairs) {
        auto& previous = state.trigger ? trigger_pairs_ : solid_pairs_;
        bool was = contains(previous, key);
        if (!was && !state.touching) continue;
        (state.trigger ? triggers_now : solids_now).push_back(key);
        if (was) continue;
        detail::ColliderProxy* a = physics.collider_by_id(low_id(key));
        detail::ColliderProxy* b = physics.collider_by_id(high_id(key));
        Event e{state.trigger ? Kind::TriggerEnter : Kind::CollisionEnter,
                a->collider,
                b->collider,
                a->owner ? a->owner->body : nullptr,
                b->owner ? b->owner->body : nullptr,
                {},
                velocity_of(*b) - velocity_of(*a)};
        if (!state.trigger) {
            for (const Manifold& mf : state.manifolds) {
                for (int p = 0; p < mf.manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = mf.manifold->getContactPoint(p);
                    Vec3 normal = to_pf(pt.m_normalWorldOnB);  // points from body 1 toward body 0
                    Vec3 point = (to_pf(pt.getPositionWorldOnA()) + to_pf(pt.getPositionWorldOnB())) * 0.5f;
                    e.contacts.push_back(
                        {point, mf.swapped ? -normal : normal, pt.getDistance(), a->collider, b->collider});
                }
            }
        }
        (state.trigger ? enters : collisions).push_back(std::move(e));
    }

    // Trigger pairs that ended: reported only while both colliders are still triggers in play.
    for (uint64_t key : trigger_pairs_) {
        if (contains(triggers_now, key)) continue;
        detail::ColliderProxy* a = physics.collider_by_id(low_id(key));
        detail::ColliderProxy* b = physics.collider_by_id(high_id(key));
        if (!a || !b || !(acts_as_trigger(*a) || acts_as_trigger(*b))) continue;
        events_.push_back({Kind::TriggerExit,
                           a->collider,
                           b->collider,
                           a->owner ? a->owner->body : nullptr,
                           b->owner ? b->owner->body : nullptr,
                           {},
                           {}});
    }
    for (Event& e : enters) events_.push_back(std::move(e));
    for (Event& e : collisions) events_.push_back(std::move(e));
    trigger_pairs_ = std::move(triggers_now);
    solid_pairs_ = std::move(solids_now);
}

void ContactReports::deliver() {
    std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        if (!e.a || !e.b) continue;
        send(e, true);
        if (!e.a || !e.b) continue;
        send(e, false);
    }
}

namespace {

// The components that hear about a collider: those of its object, then those of its body's object.
std::vector<Handle<Component>> listeners_of(Collider& collider, RigidBody* body) {
    std::vector<Handle<Component>> out;
    for (Component* c : collider.object().components()) out.emplace_back(c);
    if (body && &body->object() != &collider.object())
        for (Component* c : body->object().components()) out.emplace_back(c);
    return out;
}

Collision collision_for(Collider& other, RigidBody* other_body, const std::vector<ContactPoint>& contacts,
                        Vec3 relative_velocity, bool flip) {
    Collision out{&other, &other.object(), other_body, contacts, relative_velocity};
    if (flip) {
        out.relative_velocity = -relative_velocity;
        for (ContactPoint& p : out.contacts) {
            p.normal = -p.normal;
            std::swap(p.this_collider, p.other_collider);
        }
    }
    return out;
}

}  // namespace

void ContactReports::send(const Event& e, bool from_a) const {
    Collider& self = from_a ? *e.a : *e.b;
    const Handle<Collider>& other = from_a ? e.b : e.a;
    RigidBody* self_body = (from_a ? e.body_a : e.body_b).get();
    RigidBody* other_body = (from_a ? e.body_b : e.body_a).get();
    std::optional<Collision> collision;
    if (e.kind == Kind::CollisionEnter)
        collision = collision_for(*other, other_body, e.contacts, e.relative_velocity, !from_a);
    for (const Handle<Component>& listener : listeners_of(self, self_body)) {
        if (!listener || !other || !listener->is_active_and_enabled()) continue;
        if (e.kind == Kind::TriggerEnter)
            listener->on_trigger_enter(*other);
        else if (e.kind == Kind::TriggerExit)
            listener->on_trigger_exit(*other);
        else
            listener->on_collision_enter(*collision);
    }
}

}  // namespace pf
