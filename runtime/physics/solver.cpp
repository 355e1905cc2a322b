/*
 * Solves joints and contacts with Bullet's sequential impulse method, with direct code for the
 * common cases and Bullet's own code for the others. The set-up gives each body a place in the
 * solver body pool, remembered as its companion id, and then writes joint, contact and friction
 * rows that name their bodies by that place, so the bodies must be converted first. The iterations
 * sweep over these rows, changing the bodies' delta velocities and the rows' accumulated impulses,
 * while friction rows that cannot do anything are taken out. The world class shortens a few steps
 * around the solver and counts changes to its set of objects.
 */
#include "runtime/physics/solver.h"

#include <cstring>
#include <typeinfo>

#include "runtime/physics/proxies.h"

namespace pf::detail {

namespace {

// Asked of friction rows before the iterations. With no friction both limits are zero, so a row
// that also starts without impulse would stay at zero on every visit; one that starts with some
// impulse still has to give it back.
bool can_act(const btSolverConstraint& row) { return row.m_friction != 0 || row.m_appliedImpulse != 0; }

// The change of the row's relative velocity that the bodies' velocity changes so far make, in the
// row's impulse: what is left to push for, before the row's limits.
inline btScalar wanted_impulse(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    // The row's target and softness were multiplied by the inverse diagonal when the row was set
    // up, so the terms here are impulses already and only the velocities below still need that
    // factor.
    btScalar impulse = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
    const btScalar along_a = row.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                             row.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
    const btScalar along_b = row.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                             row.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
    // Subtracted one after the other, as Bullet's scalar row solver does; adding the two speeds
    // first would round differently and let the results drift from Bullet's.
    impulse -= along_a * row.m_jacDiagABInv;
    impulse -= along_b * row.m_jacDiagABInv;
    return impulse;
}

// Applies the row's change of impulse to both bodies; returns how far the row was from solved.
inline btScalar push(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, btScalar change) {
    a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, change);
    b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, change);
    // Dividing by the inverse diagonal turns the impulse back into a velocity: a change of 0.5
    // with an inverse diagonal of 2 was 0.25 away from solved.
    return btScalar(change * (1. / row.m_jacDiagABInv));
}

// A row held between its lower and upper limit (joints and friction).
inline btScalar solve_between(btSolverBody& a, btSolverBody& b, btSolverConstraint& row) {
    // The limits hold the impulse summed over all iterations, not this one change, so a later
    // visit can take back what an earlier one gave. With limits of -3 and 3, 2 applied and 4 more
    // wanted, the sum 6 is cut to 3 and the change becomes 1.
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
    // With a lower limit of 0, 2 applied and -5 wanted, the sum would be -3: the change becomes -2
    // and the row ends at 0. The upper limit is not looked at.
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

// ---- the set-up: solver bodies, joint rows and contact rows ----
//
// Each step below is Bullet's own, in its order and with its arithmetic; what it leaves out is the
// generic machinery around it (the info structs and virtual calls of a joint, the calls per contact
// point). Anything it does not cover goes through Bullet's code at the same place in the order.

int ContactSolver::solver_body(btCollisionObject& body, btScalar dt) {
    // The companion id is the body's place in the solver body pool, set by convertBodies. A
    // negative one means that the body has no place yet, and Bullet then finds or makes one, which
    // may add to the pool.
    const int id = body.getCompanionId();
    return id >= 0 ? id : getOrInitSolverBody(body, dt);
}

namespace {

// A dynamic body's solver body, as Bullet's solver first makes it: no velocity change yet, and the
// body's pose, mass, factors, velocities and the impulses of its forces over the step.
void init_solver_body(btSolverBody& solver_body, btRigidBody& rb, btScalar dt) {
    // The pool hands out entries without initializing them, so whatever an earlier solve left here
    // has to be overwritten field by field.
    solver_body.internalGetDeltaLinearVelocity().setValue(0.f, 0.f, 0.f);
    solver_body.internalGetDeltaAngularVelocity().setValue(0.f, 0.f, 0.f);
    solver_body.internalGetPushVelocity().setValue(0.f, 0.f, 0.f);
    solver_body.internalGetTurnVelocity().setValue(0.f, 0.f, 0.f);
    solver_body.m_worldTransform = rb.getWorldTransform();
    // The inverse mass is kept per axis: a linear factor of 0 on an axis makes the body immovable
    // along it, whatever its mass.
    solver_body.internalSetInvMass(btVector3(rb.getInvMass(), rb.getInvMass(), rb.getInvMass()) *
                                   rb.getLinearFactor());
    solver_body.m_originalBody = &rb;
    solver_body.m_angularFactor = rb.getAngularFactor();
    solver_body.m_linearFactor = rb.getLinearFactor();
    solver_body.m_linearVelocity = rb.getLinearVelocity();
    solver_body.m_angularVelocity = rb.getAngularVelocity();
    // Despite the name this is a change of velocity: 10 N on 2 kg over 0.02 s give 10 * 0.5 * 0.02
    // = 0.1 m/s. The torque below becomes a change of spin in the same way.
    solver_body.m_externalForceImpulse = rb.getTotalForce() * rb.getInvMass() * dt;
    solver_body.m_externalTorqueImpulse = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
}

// The change of a body's spin over the step that its own tumbling makes (the gyroscopic term),
// from one implicit Newton step in the body's axes, as btRigidBody works it out.
btVector3 gyroscopic_impulse(const btRigidBody& body, btScalar step) {
    const btVector3& inv = body.getInvInertiaDiagLocal();
    // A zero inverse inertia marks an axis the body cannot turn about; it stays zero here instead
    // of being divided by.
    const btVector3 idl(inv.x() != btScalar(0.0) ? btScalar(1.0) / inv.x() : btScalar(0.0),
                        inv.y() != btScalar(0.0) ? btScalar(1.0) / inv.y() : btScalar(0.0),
                        inv.z() != btScalar(0.0) ? btScalar(1.0) / inv.z() : btScalar(0.0));
    const btVector3 omega1 = body.getAngularVelocity();
    const btQuaternion q = body.getWorldTransform().getRotation();
    // In the body's own axes the inertia is diagonal and does not change as the body turns, so the
    // step is worked out there and only the resulting spin is turned back.
    btVector3 omegab = quatRotate(q.inverse(), omega1);
    btMatrix3x3 inertia;
    inertia.setValue(idl.x(), 0, 0, 0, idl.y(), 0, 0, 0, idl.z());
    const btVector3 ibo = inertia * omegab;
    // How far the present spin is from satisfying the implicit equation. A body spinning about one
    // principal axis, say (0, 0, 5), has its angular momentum parallel to its spin, so the cross
    // product is zero and the spin does not change.
    const btVector3 f = step * omegab.cross(ibo);
    btMatrix3x3 skew0;
    omegab.getSkewSymmetricMatrix(&skew0[0], &skew0[1], &skew0[2]);
    const btVector3 om = inertia * omegab;
    btMatrix3x3 skew1;
    om.getSkewSymmetricMatrix(&skew1[0], &skew1[1], &skew1[2]);
    // The derivative of that equation by the spin. One Newton step solves it for the correction
    // that is then taken off the spin.
    const btMatrix3x3 jacobian = inertia + (skew0 * inertia - skew1) * step;
    const btVector3 omega_div = jacobian.solve33(f);
    omegab = omegab - omega_div;
    const btVector3 omega2 = quatRotate(q, omegab);
    return omega2 - omega1;
}

}  // namespace

// Fills the solver body pool for one solve. The joint and contact rows written afterwards refer to
// bodies by the places handed out here.
void ContactSolver::convertBodies(btCollisionObject** bodies, int num_bodies,
                                  const btContactSolverInfo& info) {
    // Ids left from an earlier solve would point at places that now belong to other bodies, so all
    // are cleared before the first is given out.
    for (int i = 0; i < num_bodies; ++i) bodies[i]->setCompanionId(-1);
    // Room for every body plus the one fixed entry that Bullet shares among objects that do not
    // move, so the pool need not move in memory while it fills.
    m_tmpSolverBodyPool.reserve(num_bodies + 1);
    m_tmpSolverBodyPool.resizeNoInitialize(0);
    for (int i = 0; i < num_bodies; ++i) {
        btCollisionObject& object = *bodies[i];
        btRigidBody* body = btRigidBody::upcast(&object);
        int id = object.getCompanionId();
        // Bodies with mass and kinematic ones get an entry of their own, the latter because their
        // velocity matters to what touches them. Other objects go to Bullet's code. An object that
        // already has an id, as when it is listed twice, keeps it.
        if (id < 0 && body && (body->getInvMass() || body->isKinematicObject())) {
            id = m_tmpSolverBodyPool.size();
            init_solver_body(m_tmpSolverBodyPool.expandNonInitializing(), *body, info.m_timeStep);
            object.setCompanionId(id);
        } else if (id < 0) {
            id = getOrInitSolverBody(object, info.m_timeStep);
        }
        // Gyroscopic terms change the spin of bodies with mass only.
        if (!body || !body->getInvMass()) continue;
        btSolverBody& solver_body = m_tmpSolverBodyPool[id];
        const int flags = body->getFlags();
        // Each flag is tested by itself, so several can add up. The explicit form gives a torque,
        // which still has to be multiplied by the inverse inertia and the step; both implicit
        // forms give a finished change of spin.
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
            const btVector3 force = body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
            solver_body.m_externalTorqueImpulse -= force * body->getInvInertiaTensorWorld() * info.m_timeStep;
        }
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            solver_body.m_externalTorqueImpulse +=
                body->computeGyroscopicImpulseImplicit_World(info.m_timeStep);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            solver_body.m_externalTorqueImpulse += gyroscopic_impulse(*body, info.m_timeStep);
    }
}

// Goes over the joints three times: to prepare them, to count their rows, and to write the rows
// once the pool has its final size.
void ContactSolver::convertJoints(btTypedConstraint** constraints, int num_constraints,
                                  const btContactSolverInfo& info) {
    // The exact class is compared, so a class derived from the ball joint, which may write its
    // rows differently, takes Bullet's way. So does a ball joint that does not report plain rows.
    auto ball_of = [](btTypedConstraint* c) -> BallConstraint* {
        if (typeid(*c) != typeid(BallConstraint)) return nullptr;
        auto* ball = static_cast<BallConstraint*>(c);
        return ball->plain_rows() ? ball : nullptr;
    };
    for (int j = 0; j < num_constraints; ++j) {
        btTypedConstraint* c = constraints[j];
        // write_ball_rows works straight from the pivots and the poses and needs no prepared
        // Jacobian.
        if (!ball_of(c)) c->buildJacobian();
        c->internalSetAppliedImpulse(0.0f);
    }
    int total_rows = 0;
    m_tmpConstraintSizesPool.resizeNoInitialize(num_constraints);
    for (int i = 0; i < num_constraints; ++i) {
        btTypedConstraint* c = constraints[i];
        btTypedConstraint::btConstraintInfo1& size = m_tmpConstraintSizesPool[i];
        // Bullet adds the joint's forces to the feedback when the solve ends, so the last step's
        // values must be cleared first.
        if (btJointFeedback* fb = c->getJointFeedback()) {
            fb->m_appliedForceBodyA.setZero();
            fb->m_appliedTorqueBodyA.setZero();
            fb->m_appliedForceBodyB.setZero();
            fb->m_appliedTorqueBodyB.setZero();
        }
        if (!c->isEnabled()) {
            // A disabled joint keeps its place in the list of sizes but takes no rows, so the last
            // loop passes over it.
            size.m_numConstraintRows = 0;
            size.nub = 0;
        } else if (ball_of(c)) {
            size.m_numConstraintRows = 3;
            size.nub = 3;
        } else {
            c->getInfo1(&size);
        }
        total_rows += size.m_numConstraintRows;
    }
    // Sized once for all joints, because pointers into the pool are handed out while the rows are
    // written. Joints with 3, 0 and 6 rows start at rows 0, 3 and 3.
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(total_rows);
    int row = 0;
    for (int i = 0; i < num_constraints; ++i) {
        const btTypedConstraint::btConstraintInfo1& size = m_tmpConstraintSizesPool[i];
        if (size.m_numConstraintRows) {
            btTypedConstraint* c = constraints[i];
            btSolverConstraint* rows = &m_tmpSolverNonContactConstraintPool[row];
            // Both ids are looked up before any reference into the body pool is taken, since a
            // body without an entry may make the pool grow.
            const int a = solver_body(c->getRigidBodyA(), info.m_timeStep);
            const int b = solver_body(c->getRigidBodyB(), info.m_timeStep);
            if (BallConstraint* ball = ball_of(c))
                write_ball_rows(rows, *ball, a, b, info);
            else
                convertJoint(rows, c, size, a, b, info);
        }
        row += size.m_numConstraintRows;
    }
}

// The three rows of a ball joint, one per world axis: the pivots' separation along the axis, pulled
// back at the solver's error reduction rate.
void ContactSolver::write_ball_rows(btSolverConstraint* rows, BallConstraint& joint, int a, int b,
                                    const btContactSolverInfo& info) {
    const btRigidBody& rb_a = joint.getRigidBodyA();
    const btRigidBody& rb_b = joint.getRigidBodyB();
    const btSolverBody& body_a = m_tmpSolverBodyPool[a];
    const btSolverBody& body_b = m_tmpSolverBodyPool[b];
    const int iterations = joint.getOverrideNumSolverIterations() > 0 ? joint.getOverrideNumSolverIterations()
                                                                      : info.m_numIterations;
    // Bullet runs the whole group for the largest count that any joint asks for;
    // solveSingleIteration then compares each joint row with its own count.
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;

    // The loop below sets just one component of each linear direction and leaves several other
    // fields alone; they all rely on this zero.
    std::memset(static_cast<void*>(rows), 0, 3 * sizeof(btSolverConstraint));
    const btTransform& pose_a = rb_a.getCenterOfMassTransform();
    const btTransform& pose_b = rb_b.getCenterOfMassTransform();
    // The pivots are given in each body's own axes. They are only rotated here, which makes them
    // arms from the centre of mass in world axes.
    const btVector3 arm_a = pose_a.getBasis() * joint.getPivotInA();
    const btVector3 arm_b = pose_b.getBasis() * joint.getPivotInB();
    btVector3 angular_a[3], angular_b[3];
    (-arm_a).getSkewSymmetricMatrix(&angular_a[0], &angular_a[1], &angular_a[2]);
    // Row j of the matrix is the cross product of the arm and world axis j, up to sign. The arm of
    // a is negated above and that of b is not, which fits the opposite linear directions, 1 and
    // -1, of the two bodies.
    arm_b.getSkewSymmetricMatrix(&angular_b[0], &angular_b[1], &angular_b[2]);
    const btScalar fps = 1.f / info.m_timeStep;
    // Turns a separation into the speed that closes a part of it in one step: at 60 steps a second
    // and a rate of 0.2, k is 12, so a gap of 0.1 m asks for 1.2 m/s and shrinks by 0.02 m.
    const btScalar k = fps * info.m_erp;
    const btScalar clamp = joint.m_setting.m_impulseClamp;
    const btScalar damping = joint.m_setting.m_damping;
    const btScalar breaking = joint.getBreakingImpulseThreshold();

    const btVector3 zero(0, 0, 0);
    // The velocities include what this step's forces will add, so the joint resists gravity in the
    // same step and not one step late. An entry without a rigid body adds nothing.
    const btVector3 linear_a =
        rb_a.getLinearVelocity() + (body_a.m_originalBody ? body_a.m_externalForceImpulse : zero);
    const btVector3 spin_a =
        rb_a.getAngularVelocity() + (body_a.m_originalBody ? body_a.m_externalTorqueImpulse : zero);
    const btVector3 linear_b =
        rb_b.getLinearVelocity() + (body_b.m_originalBody ? body_b.m_externalForceImpulse : zero);
    const btVector3 spin_b =
        rb_b.getAngularVelocity() + (body_b.m_originalBody ? body_b.m_externalTorqueImpulse : zero);

    for (int j = 0; j < 3; ++j) {
        btSolverConstraint& row = rows[j];
        row.m_lowerLimit = -SIMD_INFINITY;
        row.m_upperLimit = SIMD_INFINITY;
        row.m_solverBodyIdA = a;
        row.m_solverBodyIdB = b;
        row.m_overrideNumSolverIterations = iterations;
        row.m_contactNormal1.m_floats[j] = 1;
        row.m_relpos1CrossNormal = angular_a[j];
        row.m_contactNormal2.m_floats[j] = -1;
        row.m_relpos2CrossNormal = angular_b[j];
        row.m_rhs = k * (arm_b[j] + pose_b.getOrigin()[j] - arm_a[j] - pose_a.getOrigin()[j]);
        // A clamp of 0 or less means no clamp. The breaking threshold then narrows the limits
        // further: a clamp of 10 and a threshold of 4 leave -4 to 4. Bullet disables a joint whose
        // impulse reaches the threshold when the solve ends.
        if (clamp > 0) {
            row.m_lowerLimit = -clamp;
            row.m_upperLimit = clamp;
        }
        if (row.m_upperLimit >= breaking) row.m_upperLimit = breaking;
        if (row.m_lowerLimit <= -breaking) row.m_lowerLimit = -breaking;
        // For joint rows Bullet keeps the joint itself in this field and reads it back at the end
        // of the solve to hand over the impulse.
        row.m_originalContactPoint = &joint;

        const btVector3 turn_a = rb_a.getInvInertiaTensorWorld() * row.m_relpos1CrossNormal;
        const btVector3 turn_b = rb_b.getInvInertiaTensorWorld() * row.m_relpos2CrossNormal;
        row.m_angularComponentA = turn_a * rb_a.getAngularFactor();
        row.m_angularComponentB = turn_b * rb_b.getAngularFactor();
        // Adds up how readily both bodies yield to a push along the row. Two bodies of 2 kg with
        // their pivots at their centres give 0.5 + 0.5 = 1.
        btScalar sum = (row.m_contactNormal1 * rb_a.getInvMass()).dot(row.m_contactNormal1);
        sum += turn_a.dot(row.m_relpos1CrossNormal);
        sum += (row.m_contactNormal2 * rb_b.getInvMass()).dot(row.m_contactNormal2);
        sum += turn_b.dot(row.m_relpos2CrossNormal);
        row.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? 1.f / sum : 0.f;

        const btScalar along_a = row.m_contactNormal1.dot(linear_a) + row.m_relpos1CrossNormal.dot(spin_a);
        const btScalar along_b = row.m_contactNormal2.dot(linear_b) + row.m_relpos2CrossNormal.dot(spin_b);
        // A damping of 1 aims to cancel the whole relative velocity of the pivots, a smaller value
        // only that share of it.
        const btScalar velocity_error = 0.f - (along_a + along_b) * damping;
        row.m_rhs = row.m_rhs * row.m_jacDiagABInv + velocity_error * row.m_jacDiagABInv;
        row.m_appliedImpulse = 0.f;
    }
    // Bullet gives the global softness to a joint's first row alone; the other two keep the zero
    // from the memset.
    rows[0].m_cfm = info.m_globalCfm;
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int num_manifolds,
                                    const btContactSolverInfo& info) {
    // Friction directions kept from step to step, two of them, or fixed ones go through Bullet's code.
    const int own_friction = SOLVER_ENABLE_FRICTION_DIRECTION_CACHING | SOLVER_USE_2_FRICTION_DIRECTIONS |
                             SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
    for (int i = 0; i < num_manifolds; ++i) {
        btPersistentManifold& m = *manifolds[i];
        // The mask ~0 asks for any kind of anisotropic friction, sliding or rolling. The choice is
        // made for each manifold, and both ways append to the same pools, so the rows stay in the
        // manifolds' order.
        if ((info.m_solverMode & own_friction) || m.getBody0()->hasAnisotropicFriction(~0) ||
            m.getBody1()->hasAnisotropicFriction(~0))
            convertContact(&m, info);
        else
            convert_manifold(m, info);
    }
}

// A contact point's row: it pushes the bodies apart along the normal, at least as fast as they
// approach (times the bounciness), and out of their overlap at the solver's error reduction rate.
void ContactSolver::setup_contact_row(btSolverConstraint& row, int a, int b, btManifoldPoint& cp,
                                      const btContactSolverInfo& info, const btVector3& rel_pos1,
                                      const btVector3& rel_pos2) {
    btSolverBody* body_a = &m_tmpSolverBodyPool[a];
    btSolverBody* body_b = &m_tmpSolverBodyPool[b];
    // Null for an entry that stands for something fixed. Each term of such a side must then be
    // zero, since the row itself comes uninitialized from the pool.
    btRigidBody* rb0 = body_a->m_originalBody;
    btRigidBody* rb1 = body_b->m_originalBody;
    const btScalar relaxation = info.m_sor;
    const btScalar inv_dt = btScalar(1) / info.m_timeStep;
    btScalar cfm = info.m_globalCfm;
    const btScalar erp = info.m_erp2;
    cfm *= inv_dt;

    const btVector3& n = cp.m_normalWorldOnB;
    const btVector3 torque_axis0 = rel_pos1.cross(n);
    row.m_angularComponentA =
        rb0 ? rb0->getInvInertiaTensorWorld() * torque_axis0 * rb0->getAngularFactor() : btVector3(0, 0, 0);
    const btVector3 torque_axis1 = rel_pos2.cross(n);
    row.m_angularComponentB =
        rb1 ? rb1->getInvInertiaTensorWorld() * -torque_axis1 * rb1->getAngularFactor() : btVector3(0, 0, 0);
    {
        btScalar denom0 = 0.f, denom1 = 0.f;
        if (rb0) denom0 = rb0->getInvMass() + n.dot(row.m_angularComponentA.cross(rel_pos1));
        if (rb1) denom1 = rb1->getInvMass() + n.dot((-row.m_angularComponentB).cross(rel_pos2));
        // The inverse masses as felt at the contact point, including how easily each body turns
        // there. Relaxation scales the whole row, and softness makes it give way a little.
        row.m_jacDiagABInv = relaxation / (denom0 + denom1 + cfm);
    }
    if (rb0) {
        row.m_contactNormal1 = n;
        row.m_relpos1CrossNormal = torque_axis0;
    } else {
        row.m_contactNormal1.setZero();
        row.m_relpos1CrossNormal.setZero();
    }
    if (rb1) {
        row.m_contactNormal2 = -n;
        row.m_relpos2CrossNormal = -torque_axis1;
    } else {
        row.m_contactNormal2.setZero();
        row.m_relpos2CrossNormal.setZero();
    }

    // Negative when the bodies overlap by more than the slop: a distance of -0.03 with a slop of
    // 0.01 gives -0.02. Positive means there is still room between them.
    const btScalar penetration = cp.getDistance() + info.m_linearSlop;
    btScalar restitution = 0.f;
    {
        const btVector3 vel1 = rb0 ? rb0->getVelocityInLocalPoint(rel_pos1) : btVector3(0, 0, 0);
        const btVector3 vel2 = rb1 ? rb1->getVelocityInLocalPoint(rel_pos2) : btVector3(0, 0, 0);
        // Negative while the bodies approach, since the normal points from b towards a. An
        // approach at 4 m/s with a restitution of 0.5 asks for 2 m/s apart. Below the threshold
        // there is no bounce, so resting contacts settle, and bodies already parting get none
        // either.
        const btScalar rel_vel = n.dot(vel1 - vel2);
        row.m_friction = cp.m_combinedFriction;
        restitution = btFabs(rel_vel) < info.m_restitutionVelocityThreshold
                          ? btScalar(0.)
                          : cp.m_combinedRestitution * -rel_vel;
        if (restitution <= btScalar(0.)) restitution = 0.f;
    }

    if (info.m_solverMode & SOLVER_USE_WARMSTARTING) {
        // Starts from the last step's impulse. It has to be applied to the bodies right away,
        // because the iterations take the bodies' velocity changes and the row's impulse to agree.
        row.m_appliedImpulse = cp.m_appliedImpulse * info.m_warmstartingFactor;
        if (rb0)
            body_a->internalApplyImpulse(row.m_contactNormal1 * body_a->internalGetInvMass(),
                                         row.m_angularComponentA, row.m_appliedImpulse);
        // Three signs are turned here, and they cancel: the effect on b is the same as that of
        // push with a positive impulse.
        if (rb1)
            body_b->internalApplyImpulse(-row.m_contactNormal2 * body_b->internalGetInvMass(),
                                         -row.m_angularComponentB, -(btScalar)row.m_appliedImpulse);
    } else {
        row.m_appliedImpulse = 0.f;
    }
    row.m_appliedPushImpulse = 0.f;

    {
        const btVector3 zero(0, 0, 0);
        const btVector3 force_a = body_a->m_originalBody ? body_a->m_externalForceImpulse : zero;
        const btVector3 torque_a = body_a->m_originalBody ? body_a->m_externalTorqueImpulse : zero;
        const btVector3 force_b = body_b->m_originalBody ? body_b->m_externalForceImpulse : zero;
        const btVector3 torque_b = body_b->m_originalBody ? body_b->m_externalTorqueImpulse : zero;
        const btScalar vel1_n = row.m_contactNormal1.dot(body_a->m_linearVelocity + force_a) +
                                row.m_relpos1CrossNormal.dot(body_a->m_angularVelocity + torque_a);
        const btScalar vel2_n = row.m_contactNormal2.dot(body_b->m_linearVelocity + force_b) +
                                row.m_relpos2CrossNormal.dot(body_b->m_angularVelocity + torque_b);
        const btScalar rel_vel = vel1_n + vel2_n;
        btScalar positional_error = 0.f;
        // The speed still missing. Unlike the speed used for the bounce, this one includes the
        // forces of the step.
        btScalar velocity_error = restitution - rel_vel;
        if (penetration > 0) {
            positional_error = 0;
            // Bodies with a gap between them may close it within the step: with 0.01 m left and a
            // step of 0.02 s, the row allows 0.5 m/s of approach before it pushes.
            velocity_error -= penetration * inv_dt;
        } else {
            // An overlap of 0.02 m with a rate of 0.2 and 50 steps a second asks for 0.2 m/s
            // apart.
            positional_error = -penetration * erp * inv_dt;
        }
        const btScalar penetration_impulse = positional_error * row.m_jacDiagABInv;
        const btScalar velocity_impulse = velocity_error * row.m_jacDiagABInv;
        // With split impulses, an overlap at or beyond the threshold is corrected through separate
        // push velocities, which move the bodies without leaving them any extra speed. Shallower
        // ones are corrected in the ordinary row.
        if (!info.m_splitImpulse || (penetration > info.m_splitImpulsePenetrationThreshold)) {
            row.m_rhs = penetration_impulse + velocity_impulse;
            row.m_rhsPenetration = 0.f;
        } else {
            row.m_rhs = velocity_impulse;
            row.m_rhsPenetration = penetration_impulse;
        }
        // Scaled like the target, as wanted_impulse expects.
        row.m_cfm = cfm * row.m_jacDiagABInv;
        row.m_lowerLimit = 0;
        row.m_upperLimit = 1e10f;
    }
}

// A friction row along one direction across the normal, held within the friction the contact row
// pushes with.
void ContactSolver::add_friction_row(const btVector3& axis, int a, int b, int contact, btManifoldPoint& cp,
                                     const btVector3& rel_pos1, const btVector3& rel_pos2,
                                     btScalar relaxation, const btContactSolverInfo& info) {
    // Appended at the end, where convert_manifold has just noted that the contact's friction row
    // will be.
    btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool.expandNonInitializing();
    // For a friction row this is the way back to its contact row, whose impulse sets the limits in
    // solveSingleIteration.
    row.m_frictionIndex = contact;
    btSolverBody& body_a = m_tmpSolverBodyPool[a];
    btSolverBody& body_b = m_tmpSolverBodyPool[b];
    btRigidBody* rb0 = body_a.m_originalBody;
    btRigidBody* rb1 = body_b.m_originalBody;
    row.m_solverBodyIdA = a;
    row.m_solverBodyIdB = b;
    row.m_friction = cp.m_combinedFriction;
    row.m_originalContactPoint = 0;
    row.m_appliedImpulse = 0.f;
    row.m_appliedPushImpulse = 0.f;
    if (rb0) {
        row.m_contactNormal1 = axis;
        const btVector3 torque_axis = rel_pos1.cross(row.m_contactNormal1);
        row.m_relpos1CrossNormal = torque_axis;
        row.m_angularComponentA = rb0->getInvInertiaTensorWorld() * torque_axis * rb0->getAngularFactor();
    } else {
        row.m_contactNormal1.setZero();
        row.m_relpos1CrossNormal.setZero();
        row.m_angularComponentA.setZero();
    }
    if (rb1) {
        // The direction is already turned round for b here, so its torque axis needs no further
        // minus sign, unlike in the contact row.
        row.m_contactNormal2 = -axis;
        const btVector3 torque_axis = rel_pos2.cross(row.m_contactNormal2);
        row.m_relpos2CrossNormal = torque_axis;
        row.m_angularComponentB = rb1->getInvInertiaTensorWorld() * torque_axis * rb1->getAngularFactor();
    } else {
        row.m_contactNormal2.setZero();
        row.m_relpos2CrossNormal.setZero();
        row.m_angularComponentB.setZero();
    }
    {
        btScalar denom0 = 0.f, denom1 = 0.f;
        if (rb0) denom0 = rb0->getInvMass() + axis.dot(row.m_angularComponentA.cross(rel_pos1));
        if (rb1) denom1 = rb1->getInvMass() + axis.dot((-row.m_angularComponentB).cross(rel_pos2));
        row.m_jacDiagABInv = relaxation / (denom0 + denom1);
    }
    {
        const btVector3 zero(0, 0, 0);
        // The spin goes in without this step's torque impulse, unlike in the contact row; this
        // follows Bullet's friction set-up.
        const btScalar vel1_n =
            row.m_contactNormal1.dot(rb0 ? body_a.m_linearVelocity + body_a.m_externalForceImpulse : zero) +
            row.m_relpos1CrossNormal.dot(rb0 ? body_a.m_angularVelocity : zero);
        const btScalar vel2_n =
            row.m_contactNormal2.dot(rb1 ? body_b.m_linearVelocity + body_b.m_externalForceImpulse : zero) +
            row.m_relpos2CrossNormal.dot(rb1 ? body_b.m_angularVelocity : zero);
        const btScalar rel_vel = vel1_n + vel2_n;
        const btScalar velocity_impulse = (btScalar(0.) - rel_vel) * row.m_jacDiagABInv;
        btScalar penetration_impulse = btScalar(0);
        // An anchored contact also pulls its two points back together along the axis, so that a
        // held object does not creep.
        if (cp.m_contactPointFlags & BT_CONTACT_FLAG_FRICTION_ANCHOR) {
            const btScalar distance = (cp.getPositionWorldOnA() - cp.getPositionWorldOnB()).dot(axis);
            const btScalar positional_error = -distance * info.m_frictionERP / info.m_timeStep;
            penetration_impulse = positional_error * row.m_jacDiagABInv;
        }
        row.m_rhs = penetration_impulse + velocity_impulse;
        row.m_rhsPenetration = 0.f;
        row.m_cfm = 0.;
        // Limits only to begin with: the iterations replace them by the friction times the
        // contact's impulse before the row is solved.
        row.m_lowerLimit = -row.m_friction;
        row.m_upperLimit = row.m_friction;
    }
}

void ContactSolver::convert_manifold(btPersistentManifold& manifold, const btContactSolverInfo& info) {
    auto* col0 = const_cast<btCollisionObject*>(manifold.getBody0());
    auto* col1 = const_cast<btCollisionObject*>(manifold.getBody1());
    const int a = solver_body(*col0, info.m_timeStep);
    const int b = solver_body(*col1, info.m_timeStep);
    // Taken only now, since looking up either id may have made the pool grow.
    btSolverBody* body_a = &m_tmpSolverBodyPool[a];
    btSolverBody* body_b = &m_tmpSolverBodyPool[b];
    // Two bodies that do not move make no rows.
    if (body_a->m_invMass.fuzzyZero() && body_b->m_invMass.fuzzyZero()) return;

    const btScalar threshold = manifold.getContactProcessingThreshold();
    const btScalar relaxation = info.m_sor;
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
        btManifoldPoint& cp = manifold.getContactPoint(j);
        // Written as a negation so that a distance that is not a number is skipped as well.
        if (!(cp.getDistance() <= threshold)) continue;
        // Read before the pool grows, so it is the place of the new row. The friction rows need it
        // to find their contact.
        const int contact = m_tmpSolverContactConstraintPool.size();
        btSolverConstraint& row = m_tmpSolverContactConstraintPool.expandNonInitializing();
        row.m_solverBodyIdA = a;
        row.m_solverBodyIdB = b;
        row.m_originalContactPoint = &cp;
        const btVector3 rel_pos1 = cp.getPositionWorldOnA() - col0->getWorldTransform().getOrigin();
        const btVector3 rel_pos2 = cp.getPositionWorldOnB() - col1->getWorldTransform().getOrigin();
        btVector3 vel1, vel2;
        // These velocities include the step's forces but not the impulses that warm starting has
        // already put on the bodies, so the friction direction does not depend on the order of the
        // contacts.
        body_a->getVelocityInLocalPointNoDelta(rel_pos1, vel1);
        body_b->getVelocityInLocalPointNoDelta(rel_pos2, vel2);
        const btVector3 vel = vel1 - vel2;
        const btScalar rel_vel = cp.m_normalWorldOnB.dot(vel);

        const int own_stiffness = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                                  BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING;
        // Points that bring their own softness, error reduction or stiffness are left to Bullet.
        // The relaxation it hands back is not used; the friction rows take the solver's.
        if (cp.m_contactPointFlags & own_stiffness) {
            btScalar unused;
            setupContactConstraint(row, a, b, cp, info, unused, rel_pos1, rel_pos2);
        } else {
            setup_contact_row(row, a, b, cp, info, rel_pos1, rel_pos2);
        }
        // The sliding friction row added below lands at this place; the rolling and spinning rows
        // in between go to a pool of their own.
        row.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();

        // Adds one row against spinning about the normal and up to two against rolling across it.
        // A single such row makes solveSingleIteration leave all iterations of the group to
        // Bullet.
        if (cp.m_combinedRollingFriction > 0.f) {
            addTorsionalFrictionConstraint(cp.m_normalWorldOnB, a, b, contact, cp,
                                           cp.m_combinedSpinningFriction, rel_pos1, rel_pos2, col0, col1,
                                           relaxation);
            btVector3 axis0, axis1;
            btPlaneSpace1(cp.m_normalWorldOnB, axis0, axis1);
            axis0.normalize();
            axis1.normalize();
            if (axis0.length() > 0.001)
                addTorsionalFrictionConstraint(axis0, a, b, contact, cp, cp.m_combinedRollingFriction,
                                               rel_pos1, rel_pos2, col0, col1, relaxation);
            if (axis1.length() > 0.001)
                addTorsionalFrictionConstraint(axis1, a, b, contact, cp, cp.m_combinedRollingFriction,
                                               rel_pos1, rel_pos2, col0, col1, relaxation);
        }

        // One friction direction: along the bodies' sliding, or any across the normal when they do
        // not slide.
        cp.m_lateralFrictionDir1 = vel - cp.m_normalWorldOnB * rel_vel;
        // A sliding velocity of (3, -1, 0) on the normal (0, 1, 0) leaves (3, 0, 0) across it,
        // with a squared length of 9, and so the direction (1, 0, 0).
        const btScalar lat_rel_vel = cp.m_lateralFrictionDir1.length2();
        if (lat_rel_vel > SIMD_EPSILON)
            cp.m_lateralFrictionDir1 *= 1.f / btSqrt(lat_rel_vel);
        else
            btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
        add_friction_row(cp.m_lateralFrictionDir1, a, b, contact, cp, rel_pos1, rel_pos2, relaxation, info);
        // Friction starts every step from zero, even where the contact row starts from its last
        // impulse.
        m_tmpSolverContactFrictionConstraintPool[row.m_frictionIndex].m_appliedImpulse = 0.f;
    }
}

// Runs Bullet's iterations with the idle friction rows taken out of the pool, then restores the
// pool as it was. Since an idle row changes neither body, the outcome is the same and only the
// visits to it are saved.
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
    // Every row acts, or there are none, so nothing needs to be copied.
    if (first == count) return stock();

    // The rows from the first idle one on are set aside; those that act close up behind the rows
    // before them, in their order, and the iterations see only these.
    const int tail = count - first;
    // The rows before the first idle one stay where they are, so only the tail is copied.
    set_aside_.resizeNoInitialize(tail);
    acts_.resize(tail);
    int kept = first;
    for (int i = 0; i < tail; ++i) {
        const btSolverConstraint& row = rows[first + i];
        set_aside_[i] = row;
        acts_[i] = can_act(row);
        // kept never runs ahead of the row being read, so no row is overwritten before it was
        // copied. With rows A b C d E, where b and d are idle, first is 1, C moves to place 1 and
        // E to place 2, and kept ends at 3.
        if (acts_[i]) rows[kept++] = row;
    }
    skipped_rows_ += count - kept;
    // The order list counts straight up when nothing is shuffled, so its first entries still name
    // exactly the rows that are left.
    rows.resizeNoInitialize(kept);
    const btScalar result = stock();

    // Every row goes back to its own place, those that were visited with their new impulses.
    rows.resizeNoInitialize(count);
    // Walks the marks in the same order as the packing did, so each visited row meets its own
    // copy: in the example, places 1 and 2 go back to C and E. The contact rows point at their
    // friction rows by place, and Bullet follows these places when it stores the impulses at the
    // end.
    for (int i = 0, k = first; i < tail; ++i)
        if (acts_[i]) set_aside_[i] = rows[k++];
    for (int i = 0; i < tail; ++i) rows[first + i] = set_aside_[i];
    return result;
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    // Predictive contacts serve only bodies with a motion threshold for continuous collision. One
    // such body is enough to hand the whole step to Bullet.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
            return btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    // Contacts predicted in an earlier step must still go, and the hit fraction returns to 1, a
    // full step of motion, as Bullet's version would leave it.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

// The bodies made by the physics world never have Bullet's additional damping turned on; their drag
// is our integration's.
void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        // With both values zero, damping would multiply the velocities by 1, so the call is saved.
        if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(dt);
        // The predicted pose goes into the interpolation transform; the body's own pose does not
        // move here.
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

// One sweep: joints, then contacts, then friction. Each row sees the velocity changes made by the
// rows before it, so the order is part of the result.
btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                             btPersistentManifold** manifolds, int num_manifolds,
                                             btTypedConstraint** constraints, int num_constraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debug) {
    // The two row functions above repeat Bullet's scalar versions. If the solver is set to any
    // others, their rounding may differ, so the sweep is left to Bullet.
    const bool plain = m_resolveSingleConstraintRowGeneric == getScalarConstraintRowSolverGeneric() &&
                       m_resolveSingleConstraintRowLowerLimit == getScalarConstraintRowSolverLowerLimit();
    if (!plain || m_tmpSolverContactRollingFrictionConstraintPool.size() > 0 ||
        (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints, info,
            debug);

    btScalar worst = 0;  // the largest squared distance from solved of any row visited
    auto note = [&worst](btScalar residual) {
        // Squared, because Bullet compares the returned value with its threshold for squared
        // residuals to decide whether to stop early.
        const btScalar squared = residual * residual;
        worst = worst > squared ? worst : squared;
    };
    auto body = [this](int id) -> btSolverBody& { return m_tmpSolverBodyPool[id]; };

    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        // Joints can ask for a number of iterations of their own. With 10 for the solver and 20
        // for one joint, iterations 10 to 19 visit only that joint's rows and end at the return
        // below.
        if (iteration < row.m_overrideNumSolverIterations)
            note(solve_between(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    if (iteration >= info.m_numIterations) return worst;

    for (int j = 0; j < num_constraints; ++j) {
        btTypedConstraint& c = *constraints[j];
        if (!c.isEnabled()) continue;
        const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
        // A hook for joints that solve themselves instead of through rows. It reports no residual,
        // so it has no part in the returned value.
        c.solveConstraintObsolete(body(a), body(b), info.m_timeStep);
    }
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        note(solve_above(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        // The contact rows have all been visited in this iteration, so the limit follows the
        // newest push: an impulse of 10 with a friction of 0.5 allows -5 to 5. Without any push
        // the row is passed over.
        const btScalar pushed = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (!(pushed > 0)) continue;
        row.m_lowerLimit = -(row.m_friction * pushed);
        row.m_upperLimit = row.m_friction * pushed;
        note(solve_between(body(row.m_solverBodyIdA), body(row.m_solverBodyIdB), row));
    }
    return worst;
}

// Rigid bodies come through here too, as Bullet's addRigidBody calls this method.
void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    ++comings_and_goings_;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // Bullet passes a rigid body on to removeRigidBody, which counts once more. The number
    // therefore tells that the set of objects changed, not by how many.
    ++comings_and_goings_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    // Needed as well as the count above, because a direct removal of a rigid body does not go
    // through removeCollisionObject.
    ++comings_and_goings_;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::synchronizeMotionStates() {
    if (m_synchronizeAllMotionStates) return btDiscreteDynamicsWorld::synchronizeMotionStates();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // Sleeping bodies have not moved, so the pose written last still holds. A body whose
        // motion state is a PoseTarget gets nothing written back; one without a motion state
        // passes the cast as null, and Bullet's call ignores it.
        if (body->isActive() && !dynamic_cast<const PoseTarget*>(body->getMotionState()))
            synchronizeSingleMotionState(body);
    }
}

}  // namespace pf::detail
