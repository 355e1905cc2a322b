// Balls riding static tubes (see tube_rides.h): their contacts with the pieces of chunks made of
// tubes only, made after the broadphase pairs' own contacts in every step.
#include "runtime/physics/tube_rides.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "runtime/physics/physics_world.h"

namespace pf {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::TubeRider;

namespace {

bool overlaps(const detail::TubeNeighbourhood& piece, const btVector3& lo, const btVector3& hi) {
    return TestAabbAgainstAabb2(piece.lo, piece.hi, lo, hi);
}

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& box_lo, const btVector3& box_hi) {
    return lo.x() >= box_lo.x() && lo.y() >= box_lo.y() && lo.z() >= box_lo.z() && hi.x() <= box_hi.x() &&
           hi.y() <= box_hi.y() && hi.z() <= box_hi.z();
}

// The dispatcher hands out an algorithm's memory, so the destructor is called by hand and the
// memory goes back to the dispatcher; `delete` would give it to the wrong allocator.
void drop(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
}

// A leaf of a compound's tree holds the index of its child shape, so `children` must stay in the
// order of the compound's child shapes for that index to name the right piece.
struct Collect : btDbvt::ICollide {
    const std::vector<ColliderProxy*>* children;
    std::vector<ColliderProxy*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back((*children)[leaf->dataAsInt]); }
};

// A search box reaches this far past the ball's bounds.
constexpr btScalar k_search_margin = 0.5f;

}  // namespace

// Needs the dispatcher that made the algorithms. With `box_known` off and no touches left to give
// an anchor, the ball's next step has to search the trees again.
void detail::TubeRider::clear(btDispatcher& dispatcher) {
    for (Touch& t : touches) drop(dispatcher, t.algorithm);
    touches.clear();
    around.clear();
    box_known = false;
}

void PhysicsWorld::set_balls_ride_tubes(bool on) {
    if (on == balls_ride_tubes_) return;
    balls_ride_tubes_ = on;
    // Every body is built and joins the simulation again, which also makes its pairs again.
    for (auto& b : bodies_) b->compound_dirty = true;
    query_sync_needed_ = true;
}

void PhysicsWorld::ride_tubes(const btDispatcherInfo& info) {
    if (tube_chunks_.empty()) return;
    for (auto& b : bodies_)
        if (b->tag.ball && b->rb && b->rb->isInWorld()) ride_tubes(*b, info);
}

// The margin lets a ball move half a unit along an axis before it needs a new search. With bounds
// from 9.75 to 10.25 on x, the box spans 9.25 to 10.75.
void PhysicsWorld::search_tubes(TubeRider& rider, const btVector3& lo, const btVector3& hi) {
    ++tube_searches_;
    const btVector3 margin(k_search_margin, k_search_margin, k_search_margin);
    rider.box_lo = lo - margin;
    rider.box_hi = hi + margin;
    rider.box_known = true;
    rider.around.clear();
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(rider.box_lo, rider.box_hi);
    for (const TubeChunk& tc : tube_chunks_) {
        if (!TestAabbAgainstAabb2(tc.lo, tc.hi, rider.box_lo, rider.box_hi)) continue;
        // The tree works in the chunk's own space while the box is in world space. The two agree
        // only while the chunk's object sits unrotated at the world origin, so a chunk must not be
        // moved.
        const btDbvt* tree = tc.chunk->compound->getDynamicAabbTree();
        Collect collect;
        collect.children = &tc.chunk->children;
        collect.out = &rider.around;
        tree->collideTVNoStackAlloc(tree->m_root, box, search_stack_, collect);
    }
}

// The contacts of one ball: the manifolds it had are brought to the current poses, then every piece
// its bounds overlap makes its contact, and the pieces it no longer overlaps drop theirs.
void PhysicsWorld::ride_tubes(BodyProxy& b, const btDispatcherInfo& info) {
    TubeRider& rider = b.rider;
    btRigidBody& rb = *b.rb;
    // Child 0 of the ball's compound is taken to be its sphere, and its bounds and contacts all
    // come from that child alone.
    const btTransform& local = b.compound->getChildTransform(0);
    const btCollisionShape* sphere = b.compound->getChildShape(0);
    const btTransform world = rb.getWorldTransform() * local;
    btVector3 lo, hi;
    sphere->getAabb(world, lo, hi);
    btCollisionObjectWrapper ball_top(nullptr, b.compound.get(), &rb, rb.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper ball(&ball_top, sphere, &rb, world, local, -1, 0);

    // Old points are moved to the current poses, and those that drifted apart are removed, before
    // new ones are added. The ball's transform goes first because the algorithms are made with the
    // ball as the first object.
    for (TubeRider::Touch& t : rider.touches) {
        t.touched = false;
        if (t.manifold->getNumContacts())
            t.manifold->refreshContactPoints(rb.getWorldTransform(),
                                             t.piece->chunk->object->getWorldTransform());
    }

    // The pieces it can overlap: those around a piece it overlaps (one it touched, or one around
    // those), or else those the last search found, while it stays inside that search's box.
    ColliderProxy* anchor = nullptr;
    // One overlapped piece is enough. A rider of radius 0.29 is 0.58 across, so two pieces it
    // overlaps at once lie within 0.58 of each other on each axis, below `k_near`, and each is in
    // the other's `near` list.
    for (const TubeRider::Touch& t : rider.touches)
        if (overlaps(t.piece->reach, lo, hi)) {
            anchor = t.piece;
            break;
        }
    // The ball may have left the pieces it touched within one step, so the pieces around them are
    // tried next. The inner `break` ends one list only; the `!anchor` test ends the outer loop.
    for (size_t i = 0; !anchor && i < rider.touches.size(); ++i)
        for (ColliderProxy* q : rider.touches[i].piece->reach.near)
            if (overlaps(q->reach, lo, hi)) {
                anchor = q;
                break;
            }
    const std::vector<ColliderProxy*>* candidates = &rider.around;
    // The `near` list holds only the other pieces, so the anchor is added by hand.
    if (anchor) {
        rider.candidates.clear();
        rider.candidates.push_back(anchor);
        rider.candidates.insert(rider.candidates.end(), anchor->reach.near.begin(), anchor->reach.near.end());
        candidates = &rider.candidates;
    } else if (!rider.box_known || !inside(lo, hi, rider.box_lo, rider.box_hi)) {
        // `candidates` already points at `rider.around`, which the search refills, so it needs no
        // new assignment.
        search_tubes(rider, lo, hi);
    }

    for (ColliderProxy* piece : *candidates) {
        if (!overlaps(piece->reach, lo, hi)) continue;
        detail::StaticChunk& chunk = *piece->chunk;
        btCollisionObject* object = chunk.object.get();
        // A piece refused here keeps `touched` false, so a contact it had from an earlier step is
        // dropped below, for example when the tags no longer allow the pair.
        if (!object->getBroadphaseHandle() || !pair_wanted(b.tag, chunk.tag) ||
            !dispatcher_->needsCollision(&rb, object))
            continue;
        const int index = piece->child_index;
        const btTransform& pose = chunk.compound->getChildTransform(index);
        btCollisionObjectWrapper tube_top(nullptr, chunk.compound.get(), object, object->getWorldTransform(),
                                          -1, -1);
        // The child's transform is passed as its world transform too, which again relies on the
        // chunk's object having the identity pose.
        btCollisionObjectWrapper tube(&tube_top, piece->shape.shape.get(), object, pose, pose, -1, index);
        TubeRider::Touch* touch = nullptr;
        for (TubeRider::Touch& t : rider.touches)
            if (t.piece == piece) {
                touch = &t;
                break;
            }
        // No shared manifold is passed, so the algorithm has to make its own, and it must report
        // it before its first `processCollision`, since `manifolds_[0]` is read at once. `touch`
        // is taken after `push_back`, which may move the array.
        if (!touch) {
            btCollisionAlgorithm* algorithm =
                dispatcher_->findAlgorithm(&ball, &tube, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            manifolds_.resize(0);
            algorithm->getAllContactManifolds(manifolds_);
            rider.touches.push_back({piece, algorithm, manifolds_[0], false});
            touch = &rider.touches.back();
        }
        touch->touched = true;
        // The ball is side A, as when the algorithm was found. The child indices go into the new
        // contact points, so whoever reads them can tell which piece of the chunk was touched.
        btManifoldResult result(&ball, &tube);
        result.setShapeIdentifiersA(-1, 0);
        result.setShapeIdentifiersB(-1, index);
        touch->algorithm->processCollision(&ball, &tube, info, &result);
    }

    // Touches are packed in place. `kept` never passes the entry being read, so no unread entry is
    // overwritten: of A, B, C with B untouched, A stays, B is dropped and C moves to slot 1.
    size_t kept = 0;
    for (TubeRider::Touch& t : rider.touches) {
        if (t.touched)
            rider.touches[kept++] = t;
        else
            drop(*dispatcher_, t.algorithm);
    }
    // The tail holds only dropped touches and stale copies of moved ones, so it is cut off without
    // dropping any algorithm a second time.
    rider.touches.resize(kept);
}

}  // namespace pf
