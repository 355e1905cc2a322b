// Bringing the Bullet world up to date with the components and their transforms.
#include <algorithm>
#include <unordered_map>

#include "platform/log.h"
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

btTransform detail::collider_pose(const ColliderProxy& c) {
    const Object& o = c.collider->object();
    Quat q = o.rotation();
    return to_bt(o.position() + q * scaled_center(c.applied), q);
}

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::JointProxy;

namespace {

btTransform pose_of(const Object& o) { return to_bt(o.position(), o.rotation()); }

using detail::collider_pose;

void apply_material(btCollisionObject& object, const Collider& c) {
    object.setFriction(c.friction());
    object.setRestitution(c.bounciness());
}

}  // namespace

void PhysicsWorld::close_gaps() {
    gaps_ = false;
    std::erase(colliders_, nullptr);
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot = i;
}

void PhysicsWorld::sync() {
    ++cast_version_;
    if (maybe_dead_) drop_dead();
    if (gaps_) close_gaps();
    // When colliders came, bodies or their colliders came or went, or a parent changed, every
    // collider is looked at and the listeners are set up again; otherwise those of bodies and the
    // queued ones without a body. A collider without a body that left was taken out at once.
    const bool full = groups_dirty_ || owners_dirty_ || hierarchy_dirty_;
    if (full) {
        ++world_.profile().full_physics_syncs;
        for (auto& c : colliders_) sync_collider(*c, true);
        group_colliders();
        build_groups();
        listen_to_all();
        hierarchy_dirty_ = false;
        // A body that left since may still be on the list: it is not looked at.
        unsettled_.clear();
        for (auto& b : bodies_) b->colliders_unsettled = false;
    } else {
        // The colliders of the unsettled bodies, in the list's order.
        if (!unsettled_.empty()) {
            unsettled_slots_.clear();
            for (BodyProxy* b : unsettled_)
                unsettled_slots_.insert(unsettled_slots_.end(), b->moving_slots.begin(),
                                        b->moving_slots.end());
            std::sort(unsettled_slots_.begin(), unsettled_slots_.end());
            for (uint32_t slot : unsettled_slots_) sync_collider(*moving_colliders_[slot], false);
            for (BodyProxy* b : unsettled_) b->colliders_unsettled = false;
            unsettled_.clear();
        }
        if (!static_queue_.empty()) {
            std::vector<ColliderProxy*> queue = std::move(static_queue_);
            static_queue_.clear();
            std::sort(queue.begin(), queue.end(), [](const ColliderProxy* a, const ColliderProxy* b) {
                return a->static_rank < b->static_rank;
            });
            for (ColliderProxy* c : queue) {
                c->queued = false;
                if (!c->retired) sync_collider(*c, false);
            }
        }
        build_groups();
    }
    owners_dirty_ = false;
    // What the joints make of their bodies depends on the joints, their settings, which bodies there
    // are and their motion types (every body is in Bullet's world or set aside after its sync): while
    // none of those changed, the joints and the bodies' `joined_to_dynamic` stay as they are.
    bool joints_unsettled = joints_dirty_ || joint_settings_dirty_;
    for (auto& b : bodies_) {
        const bool kinematic = b->body->is_kinematic();
        joints_unsettled |= kinematic != b->jointed_kinematic;
        b->jointed_kinematic = kinematic;
    }
    if (joints_unsettled) {
        for (auto& b : bodies_) b->joined_to_dynamic = false;
        for (auto& j : joints_) find_joint_ends(*j);
    }
    for (auto& b : bodies_) sync_body(*b);
    if (joints_unsettled)
        for (auto& j : joints_) sync_joint(*j);
    joints_dirty_ = joint_settings_dirty_ = false;
    refilter_layers();
    if (tubes_dirty_) link_tubes();
    if (neighbours_dirty_)
        find_chunk_neighbours();
    else if (!moved_children_.empty())
        move_chunk_neighbours();
    query_sync_needed_ = false;
}

// Colliders of bodies are looked at in every sync; those without a body are ranked by their root
// object (in the order the roots are first met) and then in the order they joined.
void PhysicsWorld::group_colliders() {
    moving_colliders_.clear();
    for (auto& b : bodies_) b->moving_slots.clear();
    for (ColliderProxy* c : static_queue_) c->queued = false;
    static_queue_.clear();
    std::vector<std::vector<ColliderProxy*>> groups;
    std::unordered_map<const Object*, size_t> group_of;
    for (auto& c : colliders_) {
        c->without_body = !c->owner;
        if (c->owner) {
            c->owner->moving_slots.push_back(static_cast<uint32_t>(moving_colliders_.size()));
            moving_colliders_.push_back(c.get());
            continue;
        }
        auto [it, fresh] = group_of.try_emplace(c->collider->object().root(), groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(c.get());
    }
    uint32_t rank = 0;
    for (const auto& group : groups)
        for (ColliderProxy* c : group) c->static_rank = rank++;
    groups_dirty_ = false;
}

// ---- hearing writes ----

void PhysicsWorld::listen_to_all() {
    ++listen_round_;
    retired_.clear();
    size_t heard = 0;
    auto listeners_of = [this, &heard](const Object* o) -> Listeners& {
        Listeners& l = listeners_[o];
        if (l.round != listen_round_) {
            l.round = listen_round_;
            l.colliders.clear();
            l.bodies.clear();
            ++heard;
        }
        return l;
    };
    for (auto& c : colliders_) {
        c->heard_from.clear();
        const Object* body_object = c->owner ? &c->owner->body->object() : nullptr;
        bool below_body = body_object != nullptr;
        for (const Object* o = &c->collider->object(); o; o = o->parent()) {
            if (o == body_object) below_body = false;
            listeners_of(o).colliders.emplace_back(c.get(), below_body);
            c->heard_from.push_back(o);
        }
    }
    for (auto& b : bodies_) {
        b->heard_from.clear();
        for (const Object* o = &b->body->object(); o; o = o->parent()) {
            Listeners& l = listeners_of(o);
            l.bodies.push_back(b.get());
            b->heard_from.push_back(o);
            // An entry that names a body is never emptied while the body listens.
            if (o == &b->body->object()) b->own_listeners = &l;
        }
    }
    // The entries of objects nobody hears from any more go once they outnumber the others.
    if (listeners_.size() > 2 * heard + 64)
        std::erase_if(listeners_, [this](const auto& entry) { return entry.second.round != listen_round_; });
}

void PhysicsWorld::stop_listening(BodyProxy& b) {
    b.own_listeners = nullptr;
    for (const Object* o : b.heard_from) {
        auto it = listeners_.find(o);
        if (it == listeners_.end()) continue;
        std::erase(it->second.bodies, &b);
        if (it->second.colliders.empty() && it->second.bodies.empty()) listeners_.erase(it);
    }
    b.heard_from.clear();
}

void PhysicsWorld::look_again(ColliderProxy& c) {
    if (!c.without_body || c.queued) return;
    c.queued = true;
    static_queue_.push_back(&c);
}

void PhysicsWorld::object_written(const Object& object) {
    // A body's pose written by the physics goes to the listeners of its own object, at hand.
    const Listeners* heard = posing_ ? posing_->own_listeners : nullptr;
    if (!heard) {
        auto it = listeners_.find(&object);
        if (it == listeners_.end() || it->second.round != listen_round_) return;
        heard = &it->second;
    }
    // The physics' own writes of poses leave the simulation as it is. They place bodies' objects
    // only, so a collider in a body's compound keeps its shape, its scale and its place in it.
    const bool own_pose = stepping_ || posing_;
    if (!own_pose) query_sync_needed_ = true;
    for (auto [c, below_body] : heard->colliders) {
        if (own_pose && c->in_compound && !below_body) continue;
        c->moved_in_body |= below_body;
        c->moved = true;
        if (c->owner) unsettle(*c->owner);
        look_again(*c);
    }
    if (stepping_) return;
    for (BodyProxy* b : heard->bodies)
        if (b != posing_) b->moved = b->touched = true;
}

void PhysicsWorld::object_reparented(const Object&) {
    hierarchy_dirty_ = query_sync_needed_ = write_order_dirty_ = true;
}

void PhysicsWorld::destroy_requested() { maybe_dead_ = query_sync_needed_ = true; }

// Components whose destruction was requested leave at once, not at the end of the frame.
void PhysicsWorld::drop_dead() {
    maybe_dead_ = false;
    std::vector<Joint*> joints;
    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    for (auto& j : joints_)
        if (!j->joint->alive()) joints.push_back(j->joint);
    for (auto& c : colliders_)
        if (c && !c->collider->alive()) colliders.push_back(c->collider);
    for (auto& b : bodies_)
        if (!b->body->alive()) bodies.push_back(b->body);
    for (Joint* j : joints) remove(*j);
    for (Collider* c : colliders) remove(*c);
    for (RigidBody* b : bodies) remove(*b);
}

void PhysicsWorld::resolve_owner(ColliderProxy& c) {
    BodyProxy* found = nullptr;
    for (Object* o = &c.collider->object(); o && !found; o = o->parent())
        if (RigidBody* body = o->get_component<RigidBody>()) found = proxy_of(body);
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

// A collider's body can only change when bodies come or go or a parent changes, which take the
// full sync; only then is it looked for.
void PhysicsWorld::sync_collider(ColliderProxy& c, bool full) {
    Object& o = c.collider->object();
    const bool moved = c.moved;
    const bool edited = c.edited;
    c.moved = c.edited = false;
    if (moved) c.world_scale = o.lossy_scale();
    if (full && (moved || owners_dirty_)) resolve_owner(c);

    // Its shape follows from its fields and its world scale: unchanged unless either was written.
    bool reshaped = false;
    if (moved || edited) {
        detail::ShapeKey key = detail::shape_key(*c.collider, c.kind, c.world_scale);
        reshaped = !(key == c.applied);
        if (reshaped) {
            // The old shape may be a child of a chunk: that leaves the simulation before the shape goes.
            if (c.chunk) {
                take_out(*c.chunk);
                mark_dirty(*c.group);
            }
            c.shape = detail::build_shape(*c.collider, key);
            c.applied = key;
        }
    }

    const bool mesh_on_body = c.owner && detail::is_mesh_kind(c.kind);
    if (mesh_on_body && !c.warned) {
        log_warning("physics: mesh collider on '" + o.path() + "' is below a rigid body and is ignored");
        c.warned = true;
    }
    if (!c.shape.shape || mesh_on_body) {
        leave_group(c);
        remove_standalone(c);
        if (c.in_compound) c.owner->compound_dirty = true;
        return;
    }
    if (!c.owner && !c.collider->is_trigger() && !detail::is_mesh_kind(c.kind)) {
        remove_standalone(c);
        place_in_group(c, moved, reshaped);
        return;
    }
    leave_group(c);
    if (!c.owner || c.collider->is_trigger()) {
        if (c.in_compound) c.owner->compound_dirty = true;
        update_standalone(c, moved, reshaped);
        return;
    }
    remove_standalone(c);
    if (!c.in_compound || reshaped || c.moved_in_body) c.owner->compound_dirty = true;
    c.moved_in_body = false;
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
        ++retagged_;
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
        b.rb->setLinearVelocity(to_bt(b.record->velocity));
        b.rb->setAngularVelocity(to_bt(b.record->angular_velocity));
        b.current_pose = b.previous_pose = b.target->pose;
        b.moved = false;
    }
    const bool motion_changed = body.mass() != b.applied_mass || body.is_kinematic() != b.applied_kinematic;
    // Colliders of a body belong to it only after a full sync, which every coming or going of one
    // takes: `moving_slots` lists them all, triggers and ignored meshes too.
    if (body.is_kinematic() && b.moving_slots.empty() && !b.joined_to_dynamic && !b.watched) {
        set_aside(b, motion_changed);
        return;
    }
    if (b.aside) {
        // Back from aside: its pose is read again below, and before it joins Bullet's world.
        b.aside = false;
        b.moved = true;
        place_at_object(b);
    }
    if (b.compound_dirty || motion_changed || !b.rb->isInWorld()) {
        if (b.rb->isInWorld()) dynamics_->removeRigidBody(b.rb.get());
        b.ball_contacts.clear(*dispatcher_);
        if (b.compound_dirty) rebuild_compound(b);
        apply_motion_type(b);
        b.tag.layer = o.layer();
        dynamics_->addRigidBody(b.rb.get());
        in_world_dirty_ = true;
        apply_sleeping(b);
    } else if (o.layer() != b.tag.layer) {
        b.tag.layer = o.layer();
        refilter(*b.rb);
    }
    if (body.sleep_speed() != b.applied_sleep_speed || body.is_kinematic() != b.applied_sleep_kinematic)
        apply_sleeping(b);
    if (!b.moved) return;
    // The transform was moved from outside: a kinematic body goes there over the next step (and
    // pushes what is in the way), a dynamic one is put there at once.
    place_at_object(b);
    detail::wake(*b.rb);
    b.moved = false;
    b.at_rest = false;  // put back into the world, it moves again
    dynamics_->updateSingleAabb(b.rb.get());
    // A kinematic body starts the step from its target, the pose its bounds were just refreshed at.
    b.tag.bounds_current = before_step_ && body.is_kinematic();
}

void PhysicsWorld::place_at_object(BodyProxy& b) {
    const btTransform pose = pose_of(b.body->object());
    b.target->pose = pose;
    b.rb->setWorldTransform(pose);
    if (!b.body->is_kinematic()) b.rb->setInterpolationWorldTransform(pose);
    b.current_pose = b.previous_pose = pose;
    b.written_known = false;
}

// Out of Bullet's world the body keeps its compound, its motion type and its sleeping up to date
// (all three cost nothing until they change), but not its pose.
void PhysicsWorld::set_aside(BodyProxy& b, bool motion_changed) {
    if (b.rb->isInWorld()) {
        dynamics_->removeRigidBody(b.rb.get());
        in_world_dirty_ = true;
        b.ball_contacts.clear(*dispatcher_);
    }
    b.aside = true;
    if (b.compound_dirty) rebuild_compound(b);
    if (motion_changed) apply_motion_type(b);
    b.tag.layer = b.body->object().layer();
    if (b.body->sleep_speed() != b.applied_sleep_speed || !b.applied_sleep_kinematic) apply_sleeping(b);
}

void PhysicsWorld::rebuild_compound(BodyProxy& b) {
    auto compound = std::make_unique<btCompoundShape>();
    b.children.clear();
    const btTransform to_body = pose_of(b.body->object()).inverse();
    for (auto& c : colliders_) {
        if (c->owner != &b) continue;
        c->in_compound =
            !c->standalone && c->shape.shape && !c->collider->is_trigger() && !detail::is_mesh_kind(c->kind);
        if (!c->in_compound) continue;
        compound->addChildShape(to_body * collider_pose(*c), c->shape.shape.get());
        b.children.push_back(c.get());
    }
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    unsettle(b);
    if (!b.children.empty()) apply_material(*b.rb, *b.children.front()->collider);
    b.tag.ball = balls_walk_chunks_ && b.children.size() == 1 &&
                 b.compound->getChildShape(0)->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
                 static_cast<const btSphereShape*>(b.compound->getChildShape(0))->getRadius() <=
                     detail::k_largest_ball;
    b.compound_dirty = false;
}

// Bullet puts a body to sleep once it has stayed below its thresholds for 2 s, and a kinematic one
// too: kinematic bodies and bodies without a sleep speed are kept awake.
void PhysicsWorld::apply_sleeping(BodyProxy& b) {
    btRigidBody& rb = *b.rb;
    const float speed = b.body->is_kinematic() ? 0 : b.body->sleep_speed();
    if (speed > 0) {
        rb.setSleepingThresholds(speed, speed);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }
    b.applied_sleep_speed = b.body->sleep_speed();
    b.applied_sleep_kinematic = b.body->is_kinematic();
}

void PhysicsWorld::apply_motion_type(BodyProxy& b) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    const bool kinematic_changed = body.is_kinematic() != b.applied_kinematic;
    if (body.is_kinematic()) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(body.mass(), detail::compound_inertia(*b.compound, body.mass()));
    }
    rb.updateInertiaTensor();
    if (kinematic_changed) {
        // Held where it stands. A released body starts from rest (`set_kinematic` stopped it), or with
        // the velocity given to it since.
        if (body.is_kinematic()) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.target->pose = rb.getWorldTransform();
    }
    b.tag.dynamic = !body.is_kinematic();
    b.applied_mass = body.mass();
    b.applied_kinematic = body.is_kinematic();
}

void PhysicsWorld::detach_body(BodyProxy& b) {
    if (b.rb && b.rb->isInWorld()) dynamics_->removeRigidBody(b.rb.get());
    in_world_dirty_ = true;
    b.ball_contacts.clear(*dispatcher_);
}

}  // namespace pf
