#pragma once
// Bullet's sequential impulse solver, with the friction rows that cannot change a velocity left out
// of its iterations.
//
// A friction row whose combined friction is 0 is clamped to [-0, 0] every time it is visited, so
// when it also starts from no impulse it only ever adds a signed zero to a velocity that is never a
// negative zero: it changes nothing. The iterations visit the other friction rows in their order,
// and the full set of rows is back in place before the impulses are written to the contact points,
// so every body moves exactly as with the stock solver.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace pf::detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Friction rows left out of the iterations since the solver was made (tests and benchmarks).
    long long skipped_rows() const { return skipped_rows_; }

protected:
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int num_bodies,
                                               btPersistentManifold** manifolds, int num_manifolds,
                                               btTypedConstraint** constraints, int num_constraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debug) override;

private:
    btConstraintArray set_aside_;  // the rows from the first idle one on, as the setup made them
    std::vector<char> acts_;       // for each of those, whether the iterations visit it
    long long skipped_rows_ = 0;
};

}  // namespace pf::detail
