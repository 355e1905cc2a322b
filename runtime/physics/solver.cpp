#include "runtime/physics/solver.h"

namespace pf::detail {

namespace {

bool can_act(const btSolverConstraint& row) { return row.m_friction != 0 || row.m_appliedImpulse != 0; }

}  // namespace

btScalar ContactSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int num_bodies,
                                                          btPersistentManifold** manifolds, int num_manifolds,
                                                          btTypedConstraint** constraints,
                                                          int num_constraints,
                                                          const btContactSolverInfo& info,
                                                          btIDebugDraw* debug) {
    auto stock = [&] {
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
            bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info, debug);
    };
    // Shuffled or interleaved rows are visited in another order: those modes run as they are.
    if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))
        return stock();
    btConstraintArray& rows = m_tmpSolverContactFrictionConstraintPool;
    const int count = rows.size();
    int first = 0;
    while (first < count && can_act(rows[first])) ++first;
    if (first == count) return stock();

    // The rows from the first idle one on are set aside; those that act close up behind the rows
    // before them, in their order, and the iterations see only these.
    const int tail = count - first;
    set_aside_.resizeNoInitialize(tail);
    acts_.resize(tail);
    int kept = first;
    for (int i = 0; i < tail; ++i) {
        const btSolverConstraint& row = rows[first + i];
        set_aside_[i] = row;
        acts_[i] = can_act(row);
        if (acts_[i]) rows[kept++] = row;
    }
    skipped_rows_ += count - kept;
    rows.resizeNoInitialize(kept);
    const btScalar result = stock();

    // Every row goes back to its own place, those that were visited with their new impulses.
    rows.resizeNoInitialize(count);
    for (int i = 0, k = first; i < tail; ++i)
        if (acts_[i]) set_aside_[i] = rows[k++];
    for (int i = 0; i < tail; ++i) rows[first + i] = set_aside_[i];
    return result;
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
            return btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

}  // namespace pf::detail
