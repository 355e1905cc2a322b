#include "runtime/physics/tube_contacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <new>

namespace pf::detail {

namespace {

struct Segment {
    btVector3 a, b;  // end 0 and end 1 of the capsule's core
};

Segment core_of(const btCapsuleShape& capsule, const btTransform& pose) {
    const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis());
    const btScalar half = capsule.getHalfHeight();
    return {pose.getOrigin() - axis * half, pose.getOrigin() + axis * half};
}

// The tube's centre line along one capsule: straight, or, between ends joined to neighbours, a
// cubic that leaves each joined end along the mean of the two pieces' directions. Joined pieces so
// share their direction where they meet and a ball is turned steadily through a bend of straight
// pieces instead of being struck at every corner.
struct CentreLine {
    btVector3 a, b, start_tangent, end_tangent;  // tangents scaled by the piece's length

    explicit CentreLine(const TubeEnds& ends)
        : a(ends.line_a), b(ends.line_b), start_tangent(ends.start_tangent), end_tangent(ends.end_tangent) {}
    explicit CentreLine(const Segment& core, const TubeEnds* ends) : a(core.a), b(core.b) {
        const btVector3 along = b - a;
        const btScalar length = along.length();
        const btVector3 d = length > SIMD_EPSILON ? along / length : btVector3(0, 0, 1);
        btVector3 t0 = d, t1 = d;
        if (ends && ends->joined[0] && (a - ends->far[0]).length2() > SIMD_EPSILON)
            t0 = (d + (a - ends->far[0]).normalized()).normalized();
        if (ends && ends->joined[1] && (ends->far[1] - b).length2() > SIMD_EPSILON)
            t1 = (d + (ends->far[1] - b).normalized()).normalized();
        start_tangent = t0 * length;
        end_tangent = t1 * length;
    }
    btVector3 at(btScalar t) const {
        const btScalar t2 = t * t, t3 = t2 * t;
        return a * (2 * t3 - 3 * t2 + 1) + start_tangent * (t3 - 2 * t2 + t) + b * (3 * t2 - 2 * t3) +
               end_tangent * (t3 - t2);
    }
    btVector3 slope(btScalar t) const {
        const btScalar t2 = t * t;
        return a * (6 * t2 - 6 * t) + start_tangent * (3 * t2 - 4 * t + 1) + b * (6 * t - 6 * t2) +
               end_tangent * (3 * t2 - 2 * t);
    }
    btVector3 bend(btScalar t) const {
        return a * (12 * t - 6) + start_tangent * (6 * t - 4) + b * (6 - 12 * t) + end_tangent * (6 * t - 2);
    }
    // The parameter of the point nearest `c`: from the chord's answer, refined by Newton steps.
    btScalar nearest(const btVector3& c) const {
        const btVector3 along = b - a;
        const btScalar length2 = along.length2();
        btScalar t =
            length2 > SIMD_EPSILON ? btClamped((c - a).dot(along) / length2, btScalar(0), btScalar(1)) : 0;
        for (int i = 0; i < 3; ++i) {
            const btVector3 off = at(t) - c, s = slope(t);
            const btScalar curvature = s.length2() + off.dot(bend(t));
            if (curvature <= SIMD_EPSILON) break;
            t = btClamped(t - off.dot(s) / curvature, btScalar(0), btScalar(1));
        }
        return t;
    }
};

btScalar distance_to_segment(const btVector3& c, const btVector3& a, const btVector3& b) {
    const btVector3 along = b - a;
    const btScalar length2 = along.length2();
    const btScalar t =
        length2 > SIMD_EPSILON ? btClamped((c - a).dot(along) / length2, btScalar(0), btScalar(1)) : 0;
    return (a + along * t - c).length();
}

// A ball beyond a joined end, on the far side of the tube's direction there, belongs to the
// neighbour: it takes the contact, and the rounded end here gives none.
bool beyond_joined_end(const TubeEnds* ends, const CentreLine& line, const btVector3& c) {
    if (!ends) return false;
    if (ends->joined[0] && (c - line.a).dot(line.start_tangent) < 0) return true;
    if (ends->joined[1] && (c - line.b).dot(line.end_tangent) > 0) return true;
    return false;
}

class BallTubeAlgorithm : public btActivatingCollisionAlgorithm {
public:
    BallTubeAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* ball,
                      const btCollisionObjectWrapper* tube, bool swapped)
        : btActivatingCollisionAlgorithm(ci, ball, tube), swapped_(swapped) {
        manifold_ = m_dispatcher->getNewManifold(ball->getCollisionObject(), tube->getCollisionObject());
    }
    ~BallTubeAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        const btCollisionObjectWrapper* ball = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* tube = swapped_ ? body0 : body1;
        out->setPersistentManifold(manifold_);
        add_contact(ball, tube, out);
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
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
        const auto* ends = static_cast<const TubeEnds*>(capsule->getUserPointer());
        const btScalar reach =
            sphere->getRadius() + capsule->getRadius() + manifold_->getContactBreakingThreshold();
        // A static tube's line is known: a ball farther from the straight line between its ends than
        // the line strays from it, plus the reach of a contact, touches nothing here.
        if (ends && distance_to_segment(c, ends->line_a, ends->line_b) > reach + ends->stray) return;
        const CentreLine line =
            ends ? CentreLine(*ends) : CentreLine(core_of(*capsule, tube->getWorldTransform()), nullptr);
        if (beyond_joined_end(ends, line, c)) return;
        const btVector3 nearest = line.at(line.nearest(c));
        btVector3 normal = c - nearest;
        const btScalar distance = normal.length();
        const btScalar gap = distance - sphere->getRadius() - capsule->getRadius();
        if (gap > manifold_->getContactBreakingThreshold()) return;
        if (distance > SIMD_EPSILON)
            normal /= distance;
        else
            normal = btVector3(0, 1, 0);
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
        return m_swapped ? new (memory) BallTubeAlgorithm(ci, body1, body0, true)
                         : new (memory) BallTubeAlgorithm(ci, body0, body1, false);
    }
};

}  // namespace

void shape_tube(TubeEnds& ends, const btCapsuleShape& capsule, const btTransform& pose) {
    const CentreLine line(core_of(capsule, pose), &ends);
    ends.line_a = line.a;
    ends.line_b = line.b;
    ends.start_tangent = line.start_tangent;
    ends.end_tangent = line.end_tangent;
    // The line less the straight one between its ends is (t - 2t^2 + t^3) (T0 - chord) +
    // (t^3 - t^2) (T1 - chord), and neither weight exceeds 4/27 over 0..1. Rounded up by a little.
    const btVector3 chord = line.b - line.a;
    ends.stray = btScalar(4.0 / 27.0) *
                     ((line.start_tangent - chord).length() + (line.end_tangent - chord).length()) * 1.01f +
                 btScalar(1e-5);
}

void register_tube_contacts(btCollisionDispatcher& dispatcher) {
    static BallTubeCreate ball_first(false), tube_first(true);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &ball_first);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &tube_first);
}

}  // namespace pf::detail
