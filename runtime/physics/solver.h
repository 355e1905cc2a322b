#pragma once
// Bullet's sequential impulse solver, with the friction rows that cannot change a velocity left out
// of its iterations, and its plain row solving done inline.
//
// A friction row whose combined friction is 0 is clamped to [-0, 0] every time it is visited, so
// when it also starts from no impulse it only ever adds a signed zero to a velocity that is never a
// negative zero: it changes nothing. The iterations visit the other friction rows in their order,
// and the full set of rows is back in place before the impulses are written to the contact points,
// so every body moves exactly as with the stock solver.
//
// One pass over the rows is Bullet's own, in its order and with its arithmetic, step for step, with
// the rows solved inline instead of through a function pointer each: the joints' rows, the
// constraints' own solving, the contact rows, then the friction rows within the friction the contact
// has pushed with. Shuffled or interleaved rows, rolling friction or another row solver than the
// plain one run Bullet's pass as it is.
//
// The set-up before the iterations is Bullet's too, step for step and in its order, written out
// without the generic machinery: the dynamic bodies' solver bodies and gyroscopic terms, a ball
// joint's three rows straight from its pivots, and a contact point's row with one friction row.
// Other joints, contact points with their own stiffness, anisotropic friction and the other friction
// modes go through Bullet's code at the same place in the order.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace pf::detail {

// A ball joint. Bullet's solver builds its rows from the joint's pivots each step; the Jacobians
// that only the older per-constraint solving reads are worked out only when that is switched on.
// While it keeps the solver's own error reduction and mixing (no `setParam`), `ContactSolver`
// writes its three rows itself.
ATTRIBUTE_ALIGNED16(class) BallConstraint : public btPoint2PointConstraint {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    using btPoint2PointConstraint::btPoint2PointConstraint;
    void buildJacobian() override {
        if (m_useSolveConstraintObsolete) btPoint2PointConstraint::buildJacobian();
    }
    void setParam(int num, btScalar value, int axis = -1) override {
        own_params_ = true;
        btPoint2PointConstraint::setParam(num, value, axis);
    }
    // Whether the solver's own rows stand for this joint: three rows from the pivots, with the
    // solver's error reduction and mixing.
    bool plain_rows() const { return !m_useSolveConstraintObsolete && !own_params_; }

private:
    bool own_params_ = false;
};

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Friction rows left out of the iterations since the solver was made (tests and benchmarks).
    long long skipped_rows() const { return skipped_rows_; }

protected:
    void convertBodies(btCollisionObject** bodies, int num_bodies, const btContactSolverInfo& info) override;
    void convertJoints(btTypedConstraint** constraints, int num_constraints,
                       const btContactSolverInfo& info) override;
    void convertContacts(btPersistentManifold** manifolds, int num_manifolds,
                         const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int num_bodies,
                                               btPersistentManifold** manifolds, int num_manifolds,
                                               btTypedConstraint** constraints, int num_constraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debug) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                  btPersistentManifold** manifolds, int num_manifolds,
                                  btTypedConstraint** constraints, int num_constraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debug) override;

private:
    int solver_body(btCollisionObject& body, btScalar dt);
    void write_ball_rows(btSolverConstraint* rows, BallConstraint& joint, int a, int b,
                         const btContactSolverInfo& info);
    void convert_manifold(btPersistentManifold& manifold, const btContactSolverInfo& info);
    void setup_contact_row(btSolverConstraint& row, int a, int b, btManifoldPoint& point,
                           const btContactSolverInfo& info, const btVector3& rel_pos1,
                           const btVector3& rel_pos2);
    void add_friction_row(const btVector3& axis, int a, int b, int contact, btManifoldPoint& point,
                          const btVector3& rel_pos1, const btVector3& rel_pos2, btScalar relaxation,
                          const btContactSolverInfo& info);

    btConstraintArray set_aside_;  // the rows from the first idle one on, as the setup made them
    std::vector<char> acts_;       // for each of those, whether the iterations visit it
    long long skipped_rows_ = 0;
};

// Bullet's world, which looks for the contacts a fast body would make over its coming step only
// when some body has a continuous-collision threshold: without one it only readies the bodies'
// hit fractions, as Bullet's own pass then does, and skips predicting every body's motion. After a
// step it hands interpolated poses only to motion states that take them: a PoseTarget ignores them.
// It counts the objects that came and went: a rigid body joins through `addCollisionObject`, but
// leaves through `removeRigidBody` alone.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void synchronizeMotionStates() override;
    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    // Goes up whenever an object joins or leaves the world.
    uint64_t comings_and_goings() const { return comings_and_goings_; }
    // The bounds of every awake object, but those the sync just before the step brought to the
    // pose the step starts from (`ObjectTag::bounds_current`): refreshed again there, they would
    // come out the same.
    void updateAabbs() override;

protected:
    // Each moving body's pose after the step at its velocity, as Bullet predicts it, with Bullet's
    // damping applied only to bodies that have some: with none it scales by exactly 1.
    void predictUnconstraintMotion(btScalar dt) override;
    void createPredictiveContacts(btScalar dt) override;

private:
    uint64_t comings_and_goings_ = 0;
};

// The broadphase's resting leaves around a small ball (its tree of objects that did not move lately,
// which holds the track's chunks): every one whose box met `box` when that tree held what it held at
// `version`. While both hold, these are all the leaves there that the ball's box can meet.
struct RestingLeaves {
    btDbvtAabbMm box;
    unsigned version = 0;
    bool known = false;
    std::vector<const btDbvtNode*> leaves;
};

// Bullet's tree broadphase, which moves a proxy and looks for its new pairs with the same steps and
// in the same order, without the generic tree-against-tree walk.
//
// A small ball (`ObjectTag::ball`) keeps the leaves of the resting tree around it and meets only
// those, instead of walking the whole tree (mostly the track's chunks, which make no pair with it):
// it counts every leaf its box meets, as the walk does, offers the pair only where the filter can
// take it, and offers those in the order the walk would meet them.
class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // How far past a ball's box its resting leaves are kept.
    static constexpr btScalar k_resting_reach = 1.5f;
    // Off, balls walk the whole resting tree as every other proxy does (tests).
    void set_balls_keep_resting(bool on) { balls_keep_resting_ = on; }
    // Walks of the whole resting tree made for balls, and leaves met by all proxies that moved, since
    // the broadphase was made (tests).
    long long resting_walks() const { return resting_walks_; }
    long long leaves_met() const { return leaves_met_; }

private:
    template <class Met>
    void walk(const btDbvt& tree, const btDbvtNode* leaf, const btDbvtAabbMm& box, Met met);
    void pair_with(const btDbvt& tree, const btDbvtNode* leaf);
    void pair_with_resting(const btDbvtNode* leaf, RestingLeaves& around);
    bool first_in_walk(const btDbvtNode* a, const btDbvtNode* b);
    std::vector<const btDbvtNode*> stack_;
    std::vector<const btDbvtNode*> offered_;
    std::vector<const btDbvtNode*> path_a_, path_b_;
    // Changes with every leaf that joins or leaves the resting tree.
    unsigned resting_version_ = 1;
    // Every resting leaf has a box without NaN: each node's box then holds its leaves' boxes.
    bool resting_sound_ = true;
    bool balls_keep_resting_ = true;
    long long resting_walks_ = 0;
    long long leaves_met_ = 0;
};

}  // namespace pf::detail
