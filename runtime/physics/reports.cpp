#include "runtime/physics/reports.h"

#include <algorithm>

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

bool acts_as_trigger(const detail::ColliderProxy& c) { return c.standalone && c.tag.trigger; }

Vec3 velocity_of(const detail::ColliderProxy& c) { return c.owner ? c.owner->velocity_before : Vec3{}; }

}  // namespace

void ContactReports::collect(const PhysicsWorld& physics, btDispatcher& dispatcher) {
    // Every manifold with contacts, by collider pair; a pair's manifolds stay in the dispatcher's order.
    // Sorted by pair and place. The order follows from the pairs and places alone, so while they
    // are those of the last step (Bullet keeps its manifolds where they are), it is the last order:
    // each manifold found is checked against the last step's at its place as it comes.
    found_.clear();
    bool same_places = true;
    const int manifolds = dispatcher.getNumManifolds();
    btPersistentManifold* const* all = manifolds > 0 ? dispatcher.getInternalManifoldPointer() : nullptr;
    if (physics.colliders_version() != named_version_) {
        named_.clear();
        named_version_ = physics.colliders_version();
    }
    if (named_.size() < static_cast<size_t>(manifolds)) named_.resize(manifolds);
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = all[i];
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Named& n = named_[i];
        if (n.manifold != m || n.object0 != m->getBody0() || n.object1 != m->getBody1() ||
            n.child0 != first.m_index0 || n.child1 != first.m_index1) {
            detail::ColliderProxy* a = physics.collider_at(m->getBody0(), first.m_index0);
            detail::ColliderProxy* b = physics.collider_at(m->getBody1(), first.m_index1);
            n = {m, m->getBody0(), m->getBody1(), first.m_index0, first.m_index1, a && b && a != b};
            if (n.pair) {
                n.key = pair_key(a->id, b->id);
                n.swapped = a->id > b->id;
                n.trigger = acts_as_trigger(*a) || acts_as_trigger(*b);
            }
        }
        if (!n.pair) continue;
        const size_t k = found_.size();
        same_places =
            same_places && k < places_.size() && places_[k].first == n.key && places_[k].second == i;
        found_.push_back({n.key, i, m, n.swapped, n.trigger});
    }
    same_places = same_places && found_.size() == places_.size();
    if (!same_places) {
        places_.clear();
        order_.clear();
        for (size_t k = 0; k < found_.size(); ++k) {
            places_.emplace_back(found_[k].key, found_[k].index);
            order_.push_back({found_[k].key, found_[k].index, static_cast<uint32_t>(k)});
        }
        std::sort(order_.begin(), order_.end(), [](const Place& x, const Place& y) {
            return x.key != y.key ? x.key < y.key : x.index < y.index;
        });
    }
    // The manifolds in that order, read through it in place.
    auto sorted = [&](size_t k) -> const Found& { return found_[order_[k].found]; };

    events_.clear();
    triggers_now_.clear();
    solids_now_.clear();
    enters_.clear();
    collisions_.clear();
    // Pairs come in rising key order, as the last step's pairs are kept: each list is walked once.
    size_t trigger_at = 0, solid_at = 0;
    for (size_t from = 0; from < order_.size();) {
        const uint64_t key = order_[from].key;
        size_t to = from + 1;
        while (to < order_.size() && order_[to].key == key) ++to;
        const bool trigger = sorted(to - 1).trigger;  // as its last manifold has it
        const size_t begin = from;
        from = to;
        const auto& previous = trigger ? trigger_pairs_ : solid_pairs_;
        size_t& at = trigger ? trigger_at : solid_at;
        while (at < previous.size() && previous[at] < key) ++at;
        const bool was = at < previous.size() && previous[at] == key;
        // A pair that lasts needs no look at its contacts; a new one starts only when some contact of
        // any of its manifolds is at distance <= 0.
        if (!was) {
            bool touching = false;
            for (size_t k = begin; k < to && !touching; ++k) {
                const btPersistentManifold* m = sorted(k).manifold;
                for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                    touching = m->getContactPoint(p).getDistance() <= 0;
            }
            if (!touching) continue;
        }
        (trigger ? triggers_now_ : solids_now_).push_back(key);
        if (was) continue;
        detail::ColliderProxy* a = physics.collider_by_id(low_id(key));
        detail::ColliderProxy* b = physics.collider_by_id(high_id(key));
        Event e{trigger ? Kind::TriggerEnter : Kind::CollisionEnter,
                a->collider,
                b->collider,
                a->owner ? a->owner->body : nullptr,
                b->owner ? b->owner->body : nullptr,
                {},
                velocity_of(*b) - velocity_of(*a)};
        if (!trigger) {
            for (size_t k = begin; k < to; ++k) {
                const Found& mf = sorted(k);
                for (int p = 0; p < mf.manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = mf.manifold->getContactPoint(p);
                    Vec3 normal = to_pf(pt.m_normalWorldOnB);  // points from body 1 toward body 0
                    Vec3 point = (to_pf(pt.getPositionWorldOnA()) + to_pf(pt.getPositionWorldOnB())) * 0.5f;
                    e.contacts.push_back(
                        {point, mf.swapped ? -normal : normal, pt.getDistance(), a->collider, b->collider});
                }
            }
        }
        (trigger ? enters_ : collisions_).push_back(std::move(e));
    }

    // Trigger pairs that ended: reported only while both colliders are still triggers in play.
    size_t now_at = 0;
    for (uint64_t key : trigger_pairs_) {
        while (now_at < triggers_now_.size() && triggers_now_[now_at] < key) ++now_at;
        if (now_at < triggers_now_.size() && triggers_now_[now_at] == key) continue;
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
    for (Event& e : enters_) events_.push_back(std::move(e));
    for (Event& e : collisions_) events_.push_back(std::move(e));
    std::swap(trigger_pairs_, triggers_now_);
    std::swap(solid_pairs_, solids_now_);
}

void ContactReports::deliver() {
    // A hook may destroy what a later event names: the handles tell.
    std::swap(events_, delivering_);
    events_.clear();
    for (const Event& e : delivering_) {
        if (!e.a || !e.b) continue;
        send(e, true);
        if (!e.a || !e.b) continue;
        send(e, false);
    }
    delivering_.clear();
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
