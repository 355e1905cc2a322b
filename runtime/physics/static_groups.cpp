// Solid colliders without a body, merged into few Bullet objects: see `StaticGroup` in proxies.h.
//
// Bullet's bounding-volume trees (the broadphase's and each compound's) grow one leaf at a time, each
// new leaf going down beside the nearest one. Leaves added in order along a line make a chain as deep
// as the line is long, and every later insert and query walks it. Chunks are therefore added to the
// world, and colliders to their chunk, in a spread order (halves, then quarters, ...), which keeps
// both trees about log2(n) deep, in either direction of the order.
#include <algorithm>
#include <bit>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

using detail::ColliderProxy;
using detail::GroupKey;
using detail::StaticChunk;
using detail::StaticGroup;

namespace {

// 0 .. n-1 in bit-reversed order: every prefix is spread evenly over the range.
std::vector<size_t> spread_order(size_t n) {
    std::vector<size_t> out;
    out.reserve(n);
    if (n == 0) return out;
    const int bits = std::bit_width(n - 1);
    const size_t count = size_t(1) << bits;
    for (size_t k = 0; k < count; ++k) {
        size_t reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (k & (size_t(1) << b)) reversed |= size_t(1) << (bits - 1 - b);
        if (reversed < n) out.push_back(reversed);
    }
    return out;
}

GroupKey key_of(const ColliderProxy& c) {
    const Object& o = c.collider->object();
    return {o.parent() ? o.parent() : &o, o.layer(), c.collider->friction(), c.collider->bounciness()};
}

}  // namespace

size_t PhysicsWorld::GroupKeyHash::operator()(const GroupKey& k) const {
    size_t h = std::hash<const void*>()(k.under);
    for (uint32_t v : {static_cast<uint32_t>(k.layer), std::bit_cast<uint32_t>(k.friction),
                       std::bit_cast<uint32_t>(k.bounciness)})
        h = (h ^ v) * 1099511628211ull;
    return h;
}

void PhysicsWorld::mark_dirty(StaticGroup& g) {
    if (g.dirty) return;
    g.dirty = true;
    dirty_groups_.push_back(&g);
}

void PhysicsWorld::take_out(StaticChunk& chunk) {
    if (chunk.object && chunk.object->getBroadphaseHandle())
        dynamics_->removeCollisionObject(chunk.object.get());
    // The balls' contacts with its children go with it.
    if (chunk.tag.grouped && !grouped_chunks_.empty()) {
        for (auto& b : bodies_) b->ball_contacts.clear(*dispatcher_);
        grouped_chunks_.clear();
        neighbours_dirty_ = true;
    }
}

// The collider joins the group of its key, leaving the one it was in; within its group, a move
// places its child again and a new shape builds the group again.
void PhysicsWorld::place_in_group(ColliderProxy& c, bool moved, bool reshaped) {
    const GroupKey key = key_of(c);
    if (c.group && c.group->key == key) {
        if (reshaped) {
            mark_dirty(*c.group);
        } else if (moved && c.chunk && !c.group->dirty) {
            StaticChunk& chunk = *c.chunk;
            if (chunk.compound) {
                chunk.compound->updateChildTransform(c.child_index, detail::collider_pose(c), false);
                if (c.neighbours.in_chunk) moved_children_.push_back(&c);
            } else {
                chunk.object->setWorldTransform(detail::collider_pose(c));
            }
            if (!chunk.bounds_stale) moved_chunks_.push_back(&chunk);
            chunk.bounds_stale = true;
            tubes_dirty_ |= detail::is_capsule_kind(c.kind);
        }
        return;
    }
    leave_group(c);
    StaticGroup*& g = group_of_key_[key];
    if (!g) {
        groups_.push_back(std::make_unique<StaticGroup>());
        g = groups_.back().get();
        g->key = key;
        g->serial = next_group_serial_++;
    }
    c.group = g;
    c.group_slot = g->members.size();
    g->members.push_back(&c);
    mark_dirty(*g);
}

// The collider leaves its group at once: its chunk leaves the simulation until the group is built
// again at the end of the sync.
void PhysicsWorld::leave_group(ColliderProxy& c) {
    StaticGroup* g = c.group;
    if (!g) return;
    if (c.chunk) take_out(*c.chunk);
    ColliderProxy* last = g->members.back();
    g->members[c.group_slot] = last;
    last->group_slot = c.group_slot;
    g->members.pop_back();
    c.group = nullptr;
    c.chunk = nullptr;
    c.child_index = -1;
    mark_dirty(*g);
    tubes_dirty_ |= detail::is_capsule_kind(c.kind);
}

// Groups whose members came, went or changed shape get new chunks; chunks with moved children get
// new bounds. Runs after the colliders were looked at and ranked.
void PhysicsWorld::build_groups() {
    for (StaticChunk* chunk : moved_chunks_) {
        chunk->bounds_stale = false;
        if (chunk->group->dirty) continue;
        if (chunk->compound) chunk->compound->recalculateLocalAabb();
        if (chunk->object->getBroadphaseHandle()) dynamics_->updateSingleAabb(chunk->object.get());
    }
    moved_chunks_.clear();
    if (dirty_groups_.empty()) return;

    std::sort(dirty_groups_.begin(), dirty_groups_.end(),
              [](const StaticGroup* a, const StaticGroup* b) { return a->serial < b->serial; });
    std::vector<btCollisionObject*> fresh;
    bool emptied = false;
    for (StaticGroup* g : dirty_groups_) {
        g->dirty = false;
        for (auto& chunk : g->chunks) take_out(*chunk);
        g->chunks.clear();
        if (g->members.empty()) {
            group_of_key_.erase(g->key);
            emptied = true;
            continue;
        }
        std::sort(g->members.begin(), g->members.end(), [](const ColliderProxy* a, const ColliderProxy* b) {
            return a->static_rank < b->static_rank;
        });
        for (size_t i = 0; i < g->members.size(); ++i) g->members[i]->group_slot = i;
        bool capsules = false;
        for (size_t from = 0; from < g->members.size(); from += StaticGroup::k_chunk_size) {
            const size_t n = std::min(StaticGroup::k_chunk_size, g->members.size() - from);
            auto chunk = std::make_unique<StaticChunk>();
            chunk->group = g;
            chunk->object = std::make_unique<btCollisionObject>();
            btCollisionObject& object = *chunk->object;
            if (n == 1) {
                ColliderProxy& c = *g->members[from];
                object.setCollisionShape(c.shape.shape.get());
                object.setWorldTransform(detail::collider_pose(c));
                chunk->tag = {nullptr, &c, g->key.layer, false, false};
                c.chunk = chunk.get();
                c.child_index = -1;
                capsules |= detail::is_capsule_kind(c.kind);
            } else {
                chunk->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
                chunk->children.reserve(n);
                for (size_t k : spread_order(n)) {
                    ColliderProxy& c = *g->members[from + k];
                    chunk->compound->addChildShape(detail::collider_pose(c), c.shape.shape.get());
                    c.chunk = chunk.get();
                    c.child_index = static_cast<int>(chunk->children.size());
                    chunk->children.push_back(&c);
                    capsules |= detail::is_capsule_kind(c.kind);
                }
                // Built top down, the chunk's tree is as shallow as it gets.
                chunk->compound->getDynamicAabbTree()->optimizeTopDown();
                object.setCollisionShape(chunk->compound.get());
                object.setWorldTransform(btTransform::getIdentity());
                chunk->tag = {nullptr, nullptr, g->key.layer, false, false, &chunk->children};
                chunk->tag.grouped = true;
            }
            object.setUserPointer(&chunk->tag);
            object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object.forceActivationState(ISLAND_SLEEPING);
            object.setFriction(g->key.friction);
            object.setRestitution(g->key.bounciness);
            fresh.push_back(&object);
            g->chunks.push_back(std::move(chunk));
        }
        tubes_dirty_ |= capsules;
        neighbours_dirty_ = true;
    }
    dirty_groups_.clear();
    if (emptied) std::erase_if(groups_, [](const auto& g) { return g->members.empty(); });
    for (size_t k : spread_order(fresh.size())) dynamics_->addCollisionObject(fresh[k]);
}

}  // namespace pf
