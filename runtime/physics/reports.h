#pragma once
// Trigger enter/exit and collision-enter reports, worked out from Bullet's contact manifolds after a
// step and delivered afterwards.
//
// A pair starts when its shapes really touch (a contact at distance <= 0, not just overlapping
// bounds) and lasts while Bullet keeps any contact point for it, so a resting contact does not
// report again and again. An exit is reported when the two stop touching; a pair whose collider
// left the simulation or stopped being a trigger ends without a report. Reports come in a stable
// order: exits, then trigger enters, then collision enters, each by the colliders' creation order.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics.h"

namespace pf {

class PhysicsWorld;

class ContactReports {
public:
    void collect(const PhysicsWorld& physics, btDispatcher& dispatcher);
    // Calls the components' hooks; the hooks may change or destroy anything.
    void deliver();

private:
    enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
    struct Event {
        Kind kind;
        Handle<Collider> a, b;
        Handle<RigidBody> body_a, body_b;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 relative_velocity;              // b's velocity minus a's
    };
    // A manifold with contacts, found in a step.
    struct Found {
        uint64_t key;  // its collider pair
        int index;     // its place among the dispatcher's manifolds
        const btPersistentManifold* manifold;
        bool swapped;  // its first body is the pair's higher id
        bool trigger;  // either collider acts as a trigger
    };

    void send(const Event& e, bool from_a) const;

    // What the last steps made of the manifold at each place of the dispatcher's array. While the
    // manifold, its two objects and its first contact's child indices stay the same, and no object
    // came, went or changed its tag (`PhysicsWorld::colliders_version`), it is the same pair.
    struct Named {
        const btPersistentManifold* manifold = nullptr;
        const btCollisionObject* object0 = nullptr;
        const btCollisionObject* object1 = nullptr;
        int child0 = 0, child1 = 0;
        bool pair = false;  // two different colliders
        uint64_t key = 0;
        bool swapped = false;
        bool trigger = false;
    };
    std::vector<Named> named_;
    uint64_t named_version_ = 0;

    // Kept from step to step, so that a step without new pairs allocates nothing.
    std::vector<Found> found_;
    // The pairs and places of the last step's manifolds in the dispatcher's order, and the order
    // that sorts them.
    std::vector<std::pair<uint64_t, int>> places_;
    struct Place {
        uint64_t key;
        int index;
        uint32_t found;  // its place in the dispatcher's order
    };
    std::vector<Place> order_;
    std::vector<uint64_t> trigger_pairs_, triggers_now_;
    std::vector<uint64_t> solid_pairs_, solids_now_;
    std::vector<Event> enters_, collisions_;
    std::vector<Event> events_, delivering_;
};

}  // namespace pf
