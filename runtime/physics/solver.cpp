#include "runtime/physics/solver.h"

#include "runtime/physics/proxies.h"

namespace pf::detail {

namespace {

bool can_act(const btSolverConstraint& row) { return row.m_friction != 0 || row.m_appliedImpulse != 0; }

// The change of the row's relative velocity that the bodies' velocity changes so far make, in the
// row's impulse: what is left to push for, before the row's limits.
inline btScalar wanted_impulse(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    btScalar impulse = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
    const btScalar along_a = row.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                             row.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
    const btScalar along_b = row.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                             row.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
    impulse -= along_a * row.m_jacDiagABInv;
    impulse -= along_b * row.m_jacDiagABInv;
    return impulse;
}

// Applies the row's change of impulse to both bodies; returns how far the row was from solved.
inline btScalar push(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, btScalar change) {
    a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, change);
    b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, change);
    return btScalar(change * (1. / row.m_jacDiagABInv));
}

// A row held between its lower and upper limit (joints and friction).
inline btScalar solve_between(btSolverBody& a, btSolverBody& b, btSolverConstraint& row) {
    btScalar change = wanted_impulse(a, b, row);
    const btScalar sum = row.m_appliedImpulse + change;
    if (sum < row.m_lowerLimit) {
        change = row.m_lowerLimit - row.m_appliedImpulse;
        row.m_appliedImpulse = row.m_lowerLimit;
    } else if (sum > row.m_upperLimit) {
        change = row.m_upperLimit - row.m_appliedImpulse;
        row.m_appliedImpulse = row.m_upperLimit;
    } else {
        row.m_appliedImpulse = sum;
    }
    return push(a, b, row, change);
}

// A row that only pushes, never pulls (contacts).
inline btScalar solve_above(btSolverBody& a, btSolverBody& b, btSolverConstraint& row) {
    btScalar change = wanted_impulse(a, b, row);
    const btScalar sum = row.m_appliedImpulse + change;
    if (sum < row.m_lowerLimit) {
        change = row.m_lowerLimit - row.m_appliedImpulse;
        row.m_appliedImpulse = row.m_lowerLimit;
    } else {
        row.m_appliedImpulse = sum;
    }
    return push(a, b, row, change);
}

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

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                             btPersistentManifold** manifolds, int num_manifolds,
                                             btTypedConstraint** constraints, int num_constraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debug) {
    const bool plain = m_resolveSingleConstraintRowGeneric == getScalarConstraintRowSolverGeneric() &&
                       m_resolveSingleConstraintRowLowerLimit == getScalarConstraintRowSolverLowerLimit();
    if (!plain || m_tmpSolverContactRollingFrictionConstraintPool.size() > 0 ||
        (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info,
            debug);

    btScalar worst = 0;  // the largest squared distance from solved of any row visited
    auto note = [&worst](btScalar residual) {
        const btScalar squared = residual * residual;
        worst = worst > squared ? worst : squared;
    };
    auto body = [this](int id) -> btSolverBody& { return m_tmpSolverBodyPool[id]; };

    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < row.m_overrideNumSolverIterations)
            note(solve_between(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    if (iteration >= info.m_numIterations) return worst;

    for (int j = 0; j < num_constraints; ++j) {
        btTypedConstraint& c = *constraints[j];
        if (!c.isEnabled()) continue;
        const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
        c.solveConstraintObsolete(body(a), body(b), info.m_timeStep);
    }
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        note(solve_above(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar pushed = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (!(pushed > 0)) continue;
        row.m_lowerLimit = -(row.m_friction * pushed);
        row.m_upperLimit = row.m_friction * pushed;
        note(solve_between(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    return worst;
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        if (auto* tag = static_cast<ObjectTag*>(object->getUserPointer()); tag && tag->bounds_current) {
            tag->bounds_current = false;
            continue;
        }
        updateSingleAabb(object);
    }
}

void DynamicsWorld::synchronizeMotionStates() {
    if (m_synchronizeAllMotionStates) return btDiscreteDynamicsWorld::synchronizeMotionStates();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && !dynamic_cast<const PoseTarget*>(body->getMotionState()))
            synchronizeSingleMotionState(body);
    }
}

}  // namespace pf::detail
