/*
 * Computes sphere against capsule contacts for Bullet directly from the nearest point on the
 * capsule's core line. Two create functions, one per body order, build an algorithm for each
 * touching pair, and that algorithm owns the pair's contact manifold. On each step it projects the
 * ball centre onto the core, lets a joined neighbour take the contact where the tube continues,
 * and otherwise adds at most one point.
 */
#include "engine/physics/tube_contacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <new>

namespace pf::detail {

namespace {

struct Segment {
    btVector3 a, b;  // end 0 and end 1 of the capsule's core
};

// The half height leaves out the rounded caps, so a and b are the cap centres. Their order has to
// match the end numbering in `TubeEnds`.
Segment core_of(const btCapsuleShape& capsule, const btTransform& pose) {
    const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis());
    const btScalar half = capsule.getHalfHeight();
    return {pose.getOrigin() - axis * half, pose.getOrigin() + axis * half};
}

// True when the ball centred at `c`, beyond end `side` of a capsule joined there, belongs to the
// neighbour: it lies alongside the neighbour, or (off the outside of a bend, beyond both) the
// neighbour with the lower id takes the contact.
bool owned_by_neighbour(const TubeEnds& ends, int side, const btVector3& end, const btVector3& c) {
    if (!ends.joined[side]) return false;
    // Positive once the ball has moved past the joint in the neighbour's direction. At exactly
    // zero the neighbour still keeps the contact, because its own t is then 0 and not below it.
    if ((c - end).dot(ends.far[side] - end) >= 0) return true;
    // Both capsules get here for the same ball, so the ids must differ for exactly one to answer.
    // With ids 3 and 7, capsule 7 gives way and 3 keeps the contact.
    return ends.neighbour[side] < ends.id;
}

class BallTubeAlgorithm : public btActivatingCollisionAlgorithm {
public:
    BallTubeAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* ball,
                      const btCollisionObjectWrapper* tube, bool swapped)
        : btActivatingCollisionAlgorithm(ci, ball, tube), swapped_(swapped) {
        // The ball is the manifold's first body in either order, which fits the contact normal
        // pointing from tube to ball.
        manifold_ = m_dispatcher->getNewManifold(ball->getCollisionObject(), tube->getCollisionObject());
    }
    ~BallTubeAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        const btCollisionObjectWrapper* ball = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* tube = swapped_ ? body0 : body1;
        // The result needs its manifold before a point can be added. The refresh afterwards also
        // runs when no point was added, so old contacts are dropped once the ball moves away.
        out->setPersistentManifold(manifold_);
        add_contact(ball, tube, out);
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 reports no impact before the end of the step.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    void add_contact(const btCollisionObjectWrapper* ball, const btCollisionObjectWrapper* tube,
                     btManifoldResult* out) const {
        const auto* sphere = static_cast<const btSphereShape*>(ball->getCollisionShape());
        const auto* capsule = static_cast<const btCapsuleShape*>(tube->getCollisionShape());
        const btVector3 c = ball->getWorldTransform().getOrigin();
        const Segment core = core_of(*capsule, tube->getWorldTransform());
        const btVector3 along = core.b - core.a;
        const btScalar length2 = along.length2();
        // Left unclamped at first, because values below 0 or above 1 show which end the ball is
        // beyond. A core without length counts as t 0 and skips the neighbour test.
        btScalar t = length2 > SIMD_EPSILON ? (c - core.a).dot(along) / length2 : 0;
        if (const auto* ends = static_cast<const TubeEnds*>(capsule->getUserPointer())) {
            if (t < 0 && owned_by_neighbour(*ends, 0, core.a, c)) return;
            if (t > 1 && owned_by_neighbour(*ends, 1, core.b, c)) return;
        }
        t = btClamped(t, btScalar(0), btScalar(1));
        const btVector3 nearest = core.a + along * t;
        btVector3 normal = c - nearest;
        const btScalar distance = normal.length();
        // Negative when overlapping: radii 0.5 and 0.1 at distance 0.55 give -0.05. Small positive
        // gaps up to the threshold still make a contact.
        const btScalar gap = distance - sphere->getRadius() - capsule->getRadius();
        if (gap > manifold_->getContactBreakingThreshold()) return;
        // A ball centred on the core has no direction to be pushed in, so world up is used.
        if (distance > SIMD_EPSILON) normal /= distance;
        else normal = btVector3(0, 1, 0);
        out->addContactPoint(normal, nearest + normal * capsule->getRadius(), gap);
    }

    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

struct BallTubeCreate : btCollisionAlgorithmCreateFunc {
    explicit BallTubeCreate(bool swapped) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BallTubeAlgorithm));
        // The constructor takes the ball first; the flag lets later calls, which arrive in the
        // dispatcher's order, be sorted the same way.
        return m_swapped ? new (memory) BallTubeAlgorithm(ci, body1, body0, true)
                         : new (memory) BallTubeAlgorithm(ci, body0, body1, false);
    }
};

}  // namespace

void register_tube_contacts(btCollisionDispatcher& dispatcher) {
    // Static because the dispatcher stores only the pointers, so these objects must outlive the
    // call.
    static BallTubeCreate ball_first(false), tube_first(true);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &ball_first);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &tube_first);
}

}  // namespace pf::detail
