// Small balls against chunks of static colliders (see ball_contacts.h): their contacts, made after
// the broadphase pairs' own contacts in every step, and the children around each child of a chunk.
#include "runtime/physics/ball_contacts.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <immintrin.h>

#include <algorithm>

#include "runtime/physics/physics_world.h"

namespace pf {

using detail::BallContacts;
using detail::BodyProxy;
using detail::ColliderProxy;

namespace {

// Whether the child's bounds overlap the box, as TestAabbAgainstAabb2 decides it (apart on an axis
// only where a comparison says so, so a NaN never parts them), with the three axes compared at once.
bool overlaps(const detail::ChunkNeighbours& child, __m128 lo, __m128 hi) {
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(child.lo.m_floats), hi),
                                   _mm_cmplt_ps(_mm_loadu_ps(child.hi.m_floats), lo));
    return (_mm_movemask_ps(apart) & 7) == 0;
}

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& box_lo, const btVector3& box_hi) {
    return lo.x() >= box_lo.x() && lo.y() >= box_lo.y() && lo.z() >= box_lo.z() && hi.x() <= box_hi.x() &&
           hi.y() <= box_hi.y() && hi.z() <= box_hi.z();
}

void drop(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
}

struct Collect : btDbvt::ICollide {
    const std::vector<ColliderProxy*>* children;
    std::vector<ColliderProxy*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back((*children)[leaf->dataAsInt]); }
};

// A search box reaches this far past the ball's bounds.
constexpr btScalar k_search_margin = 0.5f;
// A child with more children around it than this (a floor under much else) is no good starting
// point: the ball goes by its last search instead.
constexpr size_t k_most_near = 48;

}  // namespace

void detail::BallContacts::clear(btDispatcher& dispatcher) {
    for (Touch& t : touches) drop(dispatcher, t.algorithm);
    touches.clear();
    forget_search();
}

void PhysicsWorld::set_balls_walk_chunks(bool on) {
    if (on == balls_walk_chunks_) return;
    balls_walk_chunks_ = on;
    // Every body is built and joins the simulation again, which also makes its pairs again.
    for (auto& b : bodies_) b->compound_dirty = true;
    query_sync_needed_ = true;
}

// The chunks of several colliders, and around each of their children the other such children near
// it. A ball keeps the contacts it has, as a pair with a chunk whose children moved keeps them, but
// searches again for the children around it.
void PhysicsWorld::find_chunk_neighbours() {
    neighbours_dirty_ = false;
    moved_children_.clear();
    for (auto& b : bodies_) b->ball_contacts.forget_search();
    grouped_chunks_.clear();
    for (auto& c : colliders_) {
        c->neighbours.in_chunk = false;
        c->neighbours.near.clear();
    }
    std::vector<ColliderProxy*> children;
    for (auto& g : groups_)
        for (auto& chunk : g->chunks) {
            if (!chunk->tag.grouped || !chunk->object->getBroadphaseHandle()) continue;
            GroupedChunk gc{chunk.get(), btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT),
                            btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT)};
            for (ColliderProxy* c : chunk->children) {
                detail::ChunkNeighbours& n = c->neighbours;
                c->shape.shape->getAabb(chunk->compound->getChildTransform(c->child_index), n.lo, n.hi);
                n.in_chunk = true;
                gc.lo.setMin(n.lo);
                gc.hi.setMax(n.hi);
                children.push_back(c);
            }
            grouped_chunks_.push_back(gc);
        }
    if (children.empty()) return;

    // Swept along the axis the children spread farthest on: children in order of their low end
    // there, each met with those that start before its high end plus the reach.
    btVector3 lo = children[0]->neighbours.lo, hi = children[0]->neighbours.hi;
    for (const ColliderProxy* c : children) {
        lo.setMin(c->neighbours.lo);
        hi.setMax(c->neighbours.hi);
    }
    const int axis = (hi - lo).maxAxis();
    std::stable_sort(children.begin(), children.end(),
                     [axis](const ColliderProxy* a, const ColliderProxy* b) {
                         return a->neighbours.lo[axis] < b->neighbours.lo[axis];
                     });
    const btScalar near = detail::ChunkNeighbours::k_near;
    const btVector3 extra(near, near, near);
    for (size_t i = 0; i < children.size(); ++i) {
        detail::ChunkNeighbours& mine = children[i]->neighbours;
        const btVector3 reach_lo = mine.lo - extra, reach_hi = mine.hi + extra;
        for (size_t j = i + 1; j < children.size() && children[j]->neighbours.lo[axis] <= reach_hi[axis];
             ++j) {
            detail::ChunkNeighbours& other = children[j]->neighbours;
            if (!TestAabbAgainstAabb2(reach_lo, reach_hi, other.lo, other.hi)) continue;
            mine.near.push_back(children[j]);
            other.near.push_back(children[i]);
        }
    }
}

// Children that moved within their chunks leave the lists of the children that were around them and
// join those of the children around them now, found through the chunks' trees.
void PhysicsWorld::move_chunk_neighbours() {
    for (auto& b : bodies_) b->ball_contacts.forget_search();
    const btScalar near = detail::ChunkNeighbours::k_near;
    const btVector3 extra(near, near, near);
    std::vector<ColliderProxy*> found;
    for (ColliderProxy* c : moved_children_) {
        if (c->retired || !c->neighbours.in_chunk || !c->chunk) continue;
        detail::ChunkNeighbours& mine = c->neighbours;
        for (ColliderProxy* q : mine.near) std::erase(q->neighbours.near, c);
        mine.near.clear();
        const detail::StaticChunk& chunk = *c->chunk;
        c->shape.shape->getAabb(chunk.compound->getChildTransform(c->child_index), mine.lo, mine.hi);
        for (GroupedChunk& gc : grouped_chunks_)
            if (gc.chunk == &chunk) {
                gc.lo.setMin(mine.lo);
                gc.hi.setMax(mine.hi);
            }
        const btVector3 reach_lo = mine.lo - extra, reach_hi = mine.hi + extra;
        found.clear();
        children_in_box(reach_lo, reach_hi, found);
        for (ColliderProxy* q : found) {
            if (q == c || !TestAabbAgainstAabb2(reach_lo, reach_hi, q->neighbours.lo, q->neighbours.hi))
                continue;
            mine.near.push_back(q);
            q->neighbours.near.push_back(c);
        }
    }
    moved_children_.clear();
}

void PhysicsWorld::touch_chunks(const btDispatcherInfo& info) {
    if (grouped_chunks_.empty()) return;
    for (auto& b : bodies_)
        if (b->tag.ball && b->rb && b->rb->isInWorld() && b->rb->isActive()) touch_chunks(*b, info);
}

void PhysicsWorld::search_chunks(BallContacts& ball, const btVector3& lo, const btVector3& hi) {
    ++chunk_searches_;
    const btVector3 margin(k_search_margin, k_search_margin, k_search_margin);
    ball.box_lo = lo - margin;
    ball.box_hi = hi + margin;
    ball.box_known = true;
    ball.around.clear();
    children_in_box(ball.box_lo, ball.box_hi, ball.around);
}

// The chunks' children whose bounds meet the box, chunk by chunk in their order, each chunk's in its
// tree's order, found through the trees of the chunks the box meets.
void PhysicsWorld::children_in_box(const btVector3& lo, const btVector3& hi,
                                   std::vector<ColliderProxy*>& out) {
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(lo, hi);
    for (const GroupedChunk& gc : grouped_chunks_) {
        if (!TestAabbAgainstAabb2(gc.lo, gc.hi, lo, hi)) continue;
        const btDbvt* tree = gc.chunk->compound->getDynamicAabbTree();
        Collect collect;
        collect.children = &gc.chunk->children;
        collect.out = &out;
        tree->collideTVNoStackAlloc(tree->m_root, box, search_stack_, collect);
    }
}

// The contacts of one ball: the manifolds it had are brought to the current poses, then every child
// its bounds overlap makes its contacts, and the children it no longer overlaps drop theirs.
void PhysicsWorld::touch_chunks(BodyProxy& b, const btDispatcherInfo& info) {
    BallContacts& ball = b.ball_contacts;
    btRigidBody& rb = *b.rb;
    const btTransform& local = b.compound->getChildTransform(0);
    const btCollisionShape* sphere = b.compound->getChildShape(0);
    const btTransform world = rb.getWorldTransform() * local;
    btVector3 lo, hi;
    sphere->getAabb(world, lo, hi);
    const __m128 ball_lo = _mm_loadu_ps(lo.m_floats), ball_hi = _mm_loadu_ps(hi.m_floats);
    btCollisionObjectWrapper ball_top(nullptr, b.compound.get(), &rb, rb.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper ball_wrap(&ball_top, sphere, &rb, world, local, -1, 0);

    for (BallContacts::Touch& t : ball.touches) {
        t.touched = false;
        manifolds_.resize(0);
        t.algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m)
            if (manifolds_[m]->getNumContacts())
                manifolds_[m]->refreshContactPoints(manifolds_[m]->getBody0()->getWorldTransform(),
                                                    manifolds_[m]->getBody1()->getWorldTransform());
    }

    // The children it can overlap: those around one it overlaps (one it touched, or one around
    // those; the one with the fewest around it), or else those the last search found, while it
    // stays inside that search's box.
    ColliderProxy* start = nullptr;
    auto consider = [&](ColliderProxy* c) {
        if ((!start || c->neighbours.near.size() < start->neighbours.near.size()) &&
            overlaps(c->neighbours, ball_lo, ball_hi))
            start = c;
    };
    for (const BallContacts::Touch& t : ball.touches) consider(t.child);
    if (!start)
        for (const BallContacts::Touch& t : ball.touches)
            for (ColliderProxy* c : t.child->neighbours.near) consider(c);
    if (start && start->neighbours.near.size() > k_most_near) start = nullptr;
    auto touch_child = [&](ColliderProxy* child) {
        if (!overlaps(child->neighbours, ball_lo, ball_hi)) return;
        detail::StaticChunk& chunk = *child->chunk;
        btCollisionObject* object = chunk.object.get();
        if (!object->getBroadphaseHandle() || !pair_wanted(b.tag, chunk.tag) ||
            !dispatcher_->needsCollision(object, &rb))
            return;
        const int index = child->child_index;
        const btTransform& pose = chunk.compound->getChildTransform(index);
        btCollisionObjectWrapper chunk_top(nullptr, chunk.compound.get(), object, object->getWorldTransform(),
                                           -1, -1);
        btCollisionObjectWrapper child_wrap(&chunk_top, child->shape.shape.get(), object, pose, pose, -1,
                                            index);
        BallContacts::Touch* touch = nullptr;
        for (BallContacts::Touch& t : ball.touches)
            if (t.child == child) {
                touch = &t;
                break;
            }
        if (!touch) {
            ball.touches.push_back(
                {child,
                 dispatcher_->findAlgorithm(&child_wrap, &ball_wrap, nullptr, BT_CONTACT_POINT_ALGORITHMS),
                 false});
            touch = &ball.touches.back();
        }
        touch->touched = true;
        btManifoldResult result(&child_wrap, &ball_wrap);
        result.setShapeIdentifiersA(-1, index);
        result.setShapeIdentifiersB(-1, 0);
        touch->algorithm->processCollision(&child_wrap, &ball_wrap, info, &result);
    };
    if (start) {
        touch_child(start);
        for (ColliderProxy* c : start->neighbours.near) touch_child(c);
    } else {
        if (!ball.box_known || !inside(lo, hi, ball.box_lo, ball.box_hi)) search_chunks(ball, lo, hi);
        for (ColliderProxy* c : ball.around) touch_child(c);
    }

    size_t kept = 0;
    for (BallContacts::Touch& t : ball.touches) {
        if (t.touched)
            ball.touches[kept++] = t;
        else
            drop(*dispatcher_, t.algorithm);
    }
    ball.touches.resize(kept);
}

}  // namespace pf
