// The physics' own solver, ball joint, broadphase and world do less work than Bullet's:
// frictionless rows are left out of the solver's iterations, which solve the rows inline; the
// solver writes ball joints' and plain contacts' rows itself; a ball joint skips Jacobians nobody
// reads; the world works out compound bodies' bounds directly, predicts motion only for bodies with
// continuous collision and hands interpolated poses only to motion states that take them, and damps
// only damped bodies; the broadphase finds a moved proxy's pairs with a walk of its own. Bodies on
// frictionless and frictional ground, jointed to each other or to the world, stacked, bouncing,
// rolling, damped, pushed or swept into a thin wall move bit for bit as with Bullet's own classes,
// the broadphase holds the same pairs in the same order, the contact points keep the same impulses
// and the motion states are given the same poses.

#include "runtime/physics/solver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/physics/proxies.h"

namespace pf::test {
namespace {

struct Grounds {
    const char* name;
    float left;   // friction of the ground at x < 0
    float right;  // and at x > 0
    float boxes;  // of every box
};

// Two slabs of ground side by side, boxes sliding and spinning across both, one box resting on
// another, a pair of boxes held together by a ball joint and another by a hinge, a box hanging from
// the world and one from it by a stiffer ball joint, a bouncing rolling box, a box with a grain to its
// friction, a damped box, a kinematic box pushing through, and a fast ball. Most bodies are compounds of one
// box, as the physics makes them; one is a compound of two children.
class SlidingScene {
public:
    // With the physics' own solver and ball joint, or with Bullet's.
    SlidingScene(const Grounds& grounds, bool ours)
        : dispatcher_(&config_),
          solver_(ours ? std::make_unique<detail::ContactSolver>()
                       : std::make_unique<btSequentialImpulseConstraintSolver>()),
          broadphase_(ours ? std::make_unique<detail::Broadphase>() : std::make_unique<btDbvtBroadphase>()),
          world_(ours ? std::make_unique<detail::DynamicsWorld>(&dispatcher_, broadphase_.get(),
                                                                solver_.get(), &config_)
                      : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, broadphase_.get(),
                                                                  solver_.get(), &config_)) {
        box_.addChildShape(btTransform::getIdentity(), &cube_);
        pair_shape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.2f, 0, 0)), &cube_);
        pair_shape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.4f, 0.3f, 0)),
                                  &bead_);
        world_->setGravity(btVector3(0, -9.81f, 0));
        for (float side : {-1.0f, 1.0f})
            add(slab_, 0, btVector3(side * 10, -0.5f, 0), side < 0 ? grounds.left : grounds.right);
        struct Start {
            btVector3 at, velocity, spin;
        };
        const Start starts[] = {
            {{-6, 0.5f, 0}, {3, 0, 0.5f}, {0, 1, 0}},  // slides from the frictionless side across
            {{6, 0.5f, 2}, {-4, 0, 0}, {0, 0, 0}},     // the other way
            {{-3, 0.5f, -3}, {0, 0, 5}, {0, -2, 0}},   // spins as it slides
            {{3, 0.5f, 4}, {1, 0, -2}, {0.5f, 0, 0}},  // tips as it slides
            {{3, 1.6f, 4}, {1, 0, -2}, {0, 0, 0}},     // rides on the one below
            {{-1.5f, 0.5f, 6}, {2, 0, 0}, {0, 0, 0}},  // jointed to the next
            {{1.5f, 0.5f, 6}, {2, 0, 0}, {0, 3, 0}},
            {{-4, 0.5f, 9}, {1, 0, 1}, {0, 0, 0}},     // 7: hinged to the next
            {{-2.5f, 0.5f, 9}, {1, 0, 1}, {0, 0, 2}},  // 8
            {{5, 3, -5}, {0, 0, 2}, {0, 0, 0}},        // 9: hangs from the world
            {{5, 1.5f, -5}, {1, 0, 0}, {0, 0, 0}},     // 10: hangs from 9, stiffer
            {{0, 4, -6}, {1, 0, 0}, {2, 1, 3}},        // 11: drops, bounces and rolls
            {{-5, 0.5f, -6}, {2, 0, 2}, {0, 0, 0}},    // 12: friction with a grain
            {{-7, 0.5f, 13}, {3, 0, 0}, {0, 2, 0}},    // 13: damped
        };
        for (const Start& s : starts) {
            btCollisionShape& shape = boxes_.size() == 4 ? static_cast<btCollisionShape&>(pair_shape_) : box_;
            btRigidBody* b = add(shape, 1, s.at, grounds.boxes);
            b->setLinearVelocity(s.velocity);
            b->setAngularVelocity(s.spin);
            b->setActivationState(DISABLE_DEACTIVATION);
            boxes_.push_back(b);
            // Each box shows its interpolated pose through a motion state; the first one's only
            // takes poses the physics sets itself.
            if (boxes_.size() == 1) {
                ignored_.pose = b->getWorldTransform();
                b->setMotionState(&ignored_);
            } else {
                shown_.push_back(std::make_unique<btDefaultMotionState>(b->getWorldTransform()));
                b->setMotionState(shown_.back().get());
            }
        }
        boxes_[11]->setRestitution(0.6f);
        boxes_[11]->setRollingFriction(0.05f);
        boxes_[11]->setSpinningFriction(0.02f);
        boxes_[12]->setAnisotropicFriction(btVector3(1, 1, 0.2f));
        boxes_[13]->setDamping(0.4f, 0.3f);
        // A kinematic box that slides through the others at a steady speed.
        pusher_ = add(box_, 0, btVector3(-9, 0.6f, 3), grounds.boxes, btCollisionObject::CF_KINEMATIC_OBJECT);
        // A small fast ball thrown at a thin wall, which it passes through unless its sweep over the
        // step finds the wall first.
        add(wall_, 0, btVector3(-8, 1, -10), grounds.boxes);
        btRigidBody* shot = add(ball_, 0.1f, btVector3(-8, 0.5f, 0), grounds.boxes);
        shot->setLinearVelocity(btVector3(0, 0, -80));
        shot->setCcdMotionThreshold(0.05f);
        shot->setCcdSweptSphereRadius(0.1f);
        shot->setActivationState(DISABLE_DEACTIVATION);
        boxes_.push_back(shot);
        // The joints, in an order that mixes ball joints with the others: the first pair by a ball
        // joint; the next by a hinge; box 9 from the world; box 10 from box 9 by a stiffer ball joint,
        // whose rows are Bullet's own.
        auto ball = [ours](btRigidBody& a, btRigidBody& b, const btVector3& pa,
                           const btVector3& pb) -> std::unique_ptr<btPoint2PointConstraint> {
            if (ours) return std::make_unique<detail::BallConstraint>(a, b, pa, pb);
            return std::make_unique<btPoint2PointConstraint>(a, b, pa, pb);
        };
        joints_.push_back(ball(*boxes_[5], *boxes_[6], btVector3(1.5f, 0, 0), btVector3(-1.5f, 0, 0)));
        joints_.push_back(std::make_unique<btHingeConstraint>(*boxes_[7], *boxes_[8], btVector3(0.75f, 0, 0),
                                                              btVector3(-0.75f, 0, 0), btVector3(0, 0, 1),
                                                              btVector3(0, 0, 1)));
        joints_.push_back(
            ball(*boxes_[9], btTypedConstraint::getFixedBody(), btVector3(0, 1, 0), btVector3(5, 4, -5)));
        joints_.push_back(ball(*boxes_[9], *boxes_[10], btVector3(0, -0.75f, 0), btVector3(0, 0.75f, 0)));
        joints_.back()->setParam(BT_CONSTRAINT_ERP, 0.5f);
        // The first joint gives way under a strong pull.
        joints_[0]->setBreakingImpulseThreshold(0.2f);
        for (auto& j : joints_) world_->addConstraint(j.get());
    }

    ~SlidingScene() {
        for (auto& j : joints_) world_->removeConstraint(j.get());
        for (auto& b : bodies_) world_->removeRigidBody(b.get());
    }

    void step() {
        btTransform pose = pusher_->getWorldTransform();
        pose.getOrigin() += btVector3(0.1f, 0, 0);
        pusher_->setWorldTransform(pose);
        world_->stepSimulation(1.0f / 50, 0, 1.0f / 50);
    }
    bool first_joint_held() const { return joints_[0]->isEnabled(); }
    // The broadphase's pairs in their order, by the proxies' ids.
    std::vector<int> pairs() {
        std::vector<int> out;
        const btBroadphasePairArray& all = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < all.size(); ++i)
            out.insert(out.end(), {all[i].m_pProxy0->m_uniqueId, all[i].m_pProxy1->m_uniqueId});
        return out;
    }
    const std::vector<btRigidBody*>& boxes() const { return boxes_; }
    // The poses the motion states were last given.
    std::vector<btTransform> shown() const {
        std::vector<btTransform> out;
        for (const auto& m : shown_) out.push_back(m->m_graphicsWorldTrans);
        return out;
    }
    long long skipped_rows() const {
        return static_cast<const detail::ContactSolver&>(*solver_).skipped_rows();
    }

    // The impulses Bullet keeps at each contact point, pair by pair.
    std::vector<btScalar> contact_impulses() {
        std::vector<btScalar> out;
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                out.insert(out.end(), {point.m_appliedImpulse, point.m_appliedImpulseLateral1,
                                       point.m_appliedImpulseLateral2});
            }
        }
        return out;
    }

private:
    btRigidBody* add(btCollisionShape& shape, btScalar mass, const btVector3& at, btScalar friction,
                     int flags = 0) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = friction;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        if (flags) {
            bodies_.back()->setCollisionFlags(bodies_.back()->getCollisionFlags() | flags);
            bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
        }
        world_->addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    btBoxShape slab_{btVector3(10, 0.5f, 20)};
    btBoxShape cube_{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape bead_{0.25f};
    btCompoundShape box_;
    btCompoundShape pair_shape_;
    btBoxShape wall_{btVector3(2, 1, 0.02f)};
    btSphereShape ball_{0.1f};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> boxes_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    btRigidBody* pusher_ = nullptr;
    detail::PoseTarget ignored_;
    std::vector<std::unique_ptr<btDefaultMotionState>> shown_;
};

bool same_bits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

TEST(SolverTest, BodiesMoveAsWithBulletsOwnClasses) {
    const Grounds cases[] = {
        {"frictionless ground", 0, 0, 0.5f},
        {"frictionless beside frictional", 0, 0.8f, 0.5f},
        {"all frictional", 0.6f, 0.8f, 0.5f},
    };
    for (const Grounds& grounds : cases) {
        SCOPED_TRACE(grounds.name);
        SlidingScene stock(grounds, false);
        SlidingScene ours(grounds, true);
        for (int step = 0; step < 150; ++step) {
            stock.step();
            ours.step();
            ASSERT_EQ(stock.pairs(), ours.pairs()) << "broadphase pairs at step " << step;
            const std::vector<btScalar> expected = stock.contact_impulses(),
                                        impulses = ours.contact_impulses();
            ASSERT_EQ(expected.size(), impulses.size()) << "step " << step;
            for (size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(expected[k], impulses[k]) << "impulse " << k << " at step " << step;
            const std::vector<btTransform> stock_shown = stock.shown(), shown = ours.shown();
            for (size_t i = 0; i < shown.size(); ++i)
                ASSERT_TRUE(same_bits(stock_shown[i].getOrigin(), shown[i].getOrigin()) &&
                            same_bits(stock_shown[i].getBasis()[0], shown[i].getBasis()[0]))
                    << "pose shown for box " << i + 1 << " at step " << step;
            for (size_t i = 0; i < stock.boxes().size(); ++i) {
                const btRigidBody& a = *stock.boxes()[i];
                const btRigidBody& b = *ours.boxes()[i];
                ASSERT_TRUE(
                    same_bits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()) &&
                    same_bits(a.getWorldTransform().getBasis()[0], b.getWorldTransform().getBasis()[0]) &&
                    same_bits(a.getWorldTransform().getBasis()[1], b.getWorldTransform().getBasis()[1]) &&
                    same_bits(a.getLinearVelocity(), b.getLinearVelocity()) &&
                    same_bits(a.getAngularVelocity(), b.getAngularVelocity()))
                    << "box " << i << " at step " << step;
            }
        }
        EXPECT_EQ(ours.first_joint_held(), stock.first_joint_held());
        const bool some_frictionless = grounds.left == 0 || grounds.right == 0;
        EXPECT_EQ(ours.skipped_rows() > 0, some_frictionless);
        // A box sliding on the frictional slab slows down; on the frictionless one it keeps its speed.
        const btScalar first_box_speed = ours.boxes()[0]->getLinearVelocity().length();
        if (grounds.left > 0) {
            EXPECT_LT(first_box_speed, 1.0f);
        }
        EXPECT_GT(ours.boxes().back()->getWorldTransform().getOrigin().z(), -10)
            << "the ball went through the wall";
    }
}

}  // namespace
}  // namespace pf::test
