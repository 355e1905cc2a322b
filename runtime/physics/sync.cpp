// Bringing the Bullet world up to date with the components and their transforms.
#include <algorithm>
#include <unordered_map>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/signature.h"
#include "platform/log.h"

namespace pf {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::JointProxy;

namespace {

btTransform pose_of(const Object& o) { return to_bt(o.position(), o.rotation()); }

btTransform collider_pose(const ColliderProxy& c) {
    const Object& o = c.collider->object();
    Quat q = o.rotation();
    return to_bt(o.position() + q * detail::scaled_center(c.applied), q);
}

void apply_material(btCollisionObject& object, const Collider& c) {
    object.setFriction(c.friction());
    object.setRestitution(c.bounciness());
}

}  // namespace

void PhysicsWorld::sync() {
    drop_dead();
    // Colliders without a body are looked at again only when something below their root object was
    // written, or after any change of the hierarchy, of the set of components or of collider fields.
    const uint64_t hierarchy = Object::hierarchy_version();
    const uint64_t edits = Collider::edits();
    if (groups_dirty_ || owners_dirty_ || hierarchy != seen_hierarchy_ || edits != seen_edits_) {
        for (auto& c : colliders_) sync_collider(*c);
        group_colliders();
        seen_hierarchy_ = hierarchy;
        seen_edits_ = edits;
    } else {
        for (ColliderProxy* c : moving_colliders_) sync_collider(*c);
        for (StaticGroup& g : static_groups_) {
            if (g.root->subtree_writes() == g.seen) continue;
            for (ColliderProxy* c : g.members) sync_collider(*c);
            g.seen = g.root->subtree_writes();
        }
    }
    owners_dirty_ = false;
    for (auto& b : bodies_) sync_body(*b);
    for (auto& j : joints_) sync_joint(*j);
    joints_dirty_ = false;
    refilter_layers();
    if (tubes_dirty_) link_tubes();
}

void PhysicsWorld::group_colliders() {
    moving_colliders_.clear();
    static_groups_.clear();
    std::unordered_map<const Object*, size_t> group_of;
    for (auto& c : colliders_) {
        if (c->owner) {
            moving_colliders_.push_back(c.get());
            continue;
        }
        const Object* root = c->collider->object().root();
        auto [it, fresh] = group_of.try_emplace(root, static_groups_.size());
        if (fresh) static_groups_.push_back({root, root->subtree_writes(), {}});
        static_groups_[it->second].members.push_back(c.get());
    }
    groups_dirty_ = false;
}

// Components whose destruction was requested leave at once, not at the end of the frame.
void PhysicsWorld::drop_dead() {
    std::vector<Joint*> joints;
    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    for (auto& j : joints_)
        if (!j->joint->alive()) joints.push_back(j->joint);
    for (auto& c : colliders_)
        if (!c->collider->alive()) colliders.push_back(c->collider);
    for (auto& b : bodies_)
        if (!b->body->alive()) bodies.push_back(b->body);
    for (Joint* j : joints) remove(*j);
    for (Collider* c : colliders) remove(*c);
    for (RigidBody* b : bodies) remove(*b);
}

void PhysicsWorld::resolve_owner(ColliderProxy& c) {
    BodyProxy* found = nullptr;
    for (Object* o = &c.collider->object(); o && !found; o = o->parent())
        if (RigidBody* body = o->get_component<RigidBody>(); body && body->proxy_) found = body->proxy_;
    if (found == c.owner) return;
    if (c.owner) {
        if (c.in_compound) c.owner->compound_dirty = true;
        std::erase(c.owner->children, &c);
    }
    remove_standalone(c);
    c.in_compound = false;
    c.owner = found;
    if (found) found->compound_dirty = true;
}

void PhysicsWorld::sync_collider(ColliderProxy& c) {
    Object& o = c.collider->object();
    const uint64_t signature = detail::chain_signature(&o);
    const bool moved = signature != c.chain_signature || c.applied.kind < 0;
    if (moved) c.world_scale = o.lossy_scale();
    if (moved || owners_dirty_) resolve_owner(c);

    detail::ShapeKey key = detail::shape_key(*c.collider, c.kind, c.world_scale);
    const bool reshaped = !(key == c.applied);
    if (reshaped) {
        c.shape = detail::build_shape(*c.collider, key);
        c.applied = key;
    }
    c.chain_signature = signature;

    const bool mesh_on_body = c.owner && detail::is_mesh_kind(c.kind);
    if (mesh_on_body && !c.warned) {
        log_warning("physics: mesh collider on '" + o.path() + "' is below a rigid body and is ignored");
        c.warned = true;
    }
    if (!c.shape.shape || mesh_on_body) {
        remove_standalone(c);
        if (c.in_compound) c.owner->compound_dirty = true;
        return;
    }
    if (!c.owner || c.collider->is_trigger()) {
        if (c.in_compound) c.owner->compound_dirty = true;
        update_standalone(c, moved, reshaped);
        return;
    }
    remove_standalone(c);
    const uint64_t relative = detail::chain_signature(&o, &c.owner->body->object());
    if (!c.in_compound || reshaped || relative != c.relative_signature) c.owner->compound_dirty = true;
    c.relative_signature = relative;
    if (c.in_compound && c.owner->rb) apply_material(*c.owner->rb, *c.collider);
}

void PhysicsWorld::update_standalone(ColliderProxy& c, bool moved, bool reshaped) {
    const bool trigger = c.collider->is_trigger();
    const int layer = c.collider->object().layer();
    int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;

    if (!c.standalone) {
        c.standalone = std::make_unique<btCollisionObject>();
        c.standalone->setUserPointer(&c.tag);
        c.standalone->setCollisionShape(c.shape.shape.get());
        c.standalone->setCollisionFlags(flags);
        c.standalone->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.standalone->setWorldTransform(collider_pose(c));
        c.tag = {c.owner, &c, layer, trigger, false};
        apply_material(*c.standalone, *c.collider);
        dynamics_->addCollisionObject(c.standalone.get());
        tubes_dirty_ |= detail::is_capsule_kind(c.kind);
        return;
    }
    bool refilter_needed = reshaped;
    if (reshaped) c.standalone->setCollisionShape(c.shape.shape.get());
    if (trigger != c.tag.trigger || layer != c.tag.layer || c.owner != c.tag.body) {
        c.tag = {c.owner, &c, layer, trigger, false};
        c.standalone->setCollisionFlags(flags);
        c.standalone->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        refilter_needed = true;
        tubes_dirty_ |= detail::is_capsule_kind(c.kind);
    }
    if (moved || reshaped) {
        c.standalone->setWorldTransform(collider_pose(c));
        dynamics_->updateSingleAabb(c.standalone.get());
        tubes_dirty_ |= detail::is_capsule_kind(c.kind);
    }
    apply_material(*c.standalone, *c.collider);
    if (refilter_needed) refilter(*c.standalone);
}

void PhysicsWorld::remove_standalone(ColliderProxy& c) {
    if (!c.standalone) return;
    dynamics_->removeCollisionObject(c.standalone.get());
    c.standalone.reset();
    tubes_dirty_ |= detail::is_capsule_kind(c.kind);
}

// ---- bodies ----

void PhysicsWorld::sync_body(BodyProxy& b) {
    RigidBody& body = *b.body;
    Object& o = body.object();
    if (!b.rb) {
        b.compound = std::make_unique<btCompoundShape>();
        b.target = std::make_unique<detail::PoseTarget>();
        b.target->pose = pose_of(o);
        btRigidBody::btRigidBodyConstructionInfo info(0, b.target.get(), b.compound.get());
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(&b.tag);
        b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
        b.rb->setLinearVelocity(to_bt(body.velocity_));
        b.rb->setAngularVelocity(to_bt(body.angular_velocity_));
        b.current_pose = b.previous_pose = b.target->pose;
        b.chain_signature = detail::chain_signature(&o);
    }
    const bool motion_changed = body.mass_ != b.applied_mass || body.kinematic_ != b.applied_kinematic;
    if (b.compound_dirty || motion_changed || !b.rb->isInWorld()) {
        if (b.rb->isInWorld()) dynamics_->removeRigidBody(b.rb.get());
        if (b.compound_dirty) rebuild_compound(b);
        apply_motion_type(b);
        b.tag.layer = o.layer();
        dynamics_->addRigidBody(b.rb.get());
    } else if (o.layer() != b.tag.layer) {
        b.tag.layer = o.layer();
        refilter(*b.rb);
    }
    const uint64_t signature = detail::chain_signature(&o);
    if (signature == b.chain_signature || (b.drawn_signature && signature == b.drawn_signature)) return;
    // The transform was moved from outside: a kinematic body goes there over the next step (and
    // pushes what is in the way), a dynamic one is put there at once.
    btTransform pose = pose_of(o);
    b.target->pose = pose;
    b.rb->setWorldTransform(pose);
    if (!body.kinematic_) b.rb->setInterpolationWorldTransform(pose);
    b.current_pose = b.previous_pose = pose;
    b.chain_signature = signature;
    b.at_rest = false;  // put back into the world, it moves again
    dynamics_->updateSingleAabb(b.rb.get());
}

void PhysicsWorld::rebuild_compound(BodyProxy& b) {
    auto compound = std::make_unique<btCompoundShape>();
    b.children.clear();
    const btTransform to_body = pose_of(b.body->object()).inverse();
    for (auto& c : colliders_) {
        if (c->owner != &b) continue;
        c->in_compound = !c->standalone && c->shape.shape && !c->collider->is_trigger() && !detail::is_mesh_kind(c->kind);
        if (!c->in_compound) continue;
        compound->addChildShape(to_body * collider_pose(*c), c->shape.shape.get());
        b.children.push_back(c.get());
    }
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    if (!b.children.empty()) apply_material(*b.rb, *b.children.front()->collider);
    b.compound_dirty = false;
}

void PhysicsWorld::apply_motion_type(BodyProxy& b) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    const bool kinematic_changed = body.kinematic_ != b.applied_kinematic;
    if (body.kinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(body.mass_, detail::compound_inertia(*b.compound, body.mass_));
    }
    rb.updateInertiaTensor();
    if (kinematic_changed) {
        // Held where it stands, and released from rest.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.target->pose = rb.getWorldTransform();
    }
    b.tag.dynamic = !body.kinematic_;
    b.applied_mass = body.mass_;
    b.applied_kinematic = body.kinematic_;
}

void PhysicsWorld::detach_body(BodyProxy& b) {
    if (b.rb && b.rb->isInWorld()) dynamics_->removeRigidBody(b.rb.get());
}

}  // namespace pf
