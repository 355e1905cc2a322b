// The runtime's compound contacts against Bullet's own compound algorithm: the same scenes, stepped in
// two bare Bullet worlds, move bit for bit alike.
#include "runtime/physics/compound_contacts.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace pf::test {
namespace {

uint64_t hash_bits(uint64_t h, btScalar v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

struct Outcome {
    uint64_t hash = 1469598103934665603ull;
    int most_contacts = 0;  // the most contact points in one step
};

// A ball pushed along over a row of static boxes that form one static compound at the origin, with
// loose crates and a capsule in the way, and a compound body of five children pushed along the ground
// beside it. (A static compound against a moving one is a case of its own, which Bullet's algorithm
// for two compounds answers differently.)
class Scene {
public:
    explicit Scene(bool ours) : dispatcher_(&config_) {
        if (ours) detail::register_compound_contacts(dispatcher_, config_);
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
        world_->setGravity(btVector3(0, -9.81f, 0));

        auto ground = std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50));
        add(std::move(ground), 0, btVector3(0, -0.5f, 0));

        auto row = std::make_unique<btCompoundShape>();
        for (int i = 0; i < 40; ++i) {
            shapes_.push_back(std::make_unique<btBoxShape>(btVector3(0.4f, 0.05f + 0.02f * (i % 3), 2)));
            row->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.05f * (i % 5)),
                                           btVector3(-10 + 0.8f * i, 0.05f, 0)),
                               shapes_.back().get());
        }
        add(std::move(row), 0, btVector3(0, 0, 0));

        auto body = std::make_unique<btCompoundShape>();
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(0.6f, 0.2f, 0.4f)));
        body->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)),
                            shapes_.back().get());
        for (int k = 0; k < 4; ++k) {
            shapes_.push_back(std::make_unique<btSphereShape>(0.2f));
            body->addChildShape(btTransform(btQuaternion::getIdentity(),
                                            btVector3(k % 2 ? 0.5f : -0.5f, 0, k < 2 ? 0.4f : -0.4f)),
                                shapes_.back().get());
        }
        pushed_.push_back(add(std::move(body), 4, btVector3(-12, 1, 4)));
        pushed_.push_back(add(std::make_unique<btSphereShape>(0.3f), 1, btVector3(-12, 0.5f, -1.2f)));
        for (int i = 0; i < 4; ++i)
            add(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)), 0.5f,
                btVector3(2 + i, 0.6f, 0.2f * i));
        add(std::make_unique<btCapsuleShapeX>(0.15f, 1.0f), 0.8f, btVector3(5, 0.5f, -1));
    }
    ~Scene() {
        for (auto& b : bodies_) world_->removeRigidBody(b.get());
    }

    Outcome run(int steps) {
        Outcome out;
        for (int s = 0; s < steps; ++s) {
            for (btRigidBody* b : pushed_) {
                b->activate(true);
                b->applyCentralForce(btVector3(6, 0, 0) * (1 / b->getInvMass()));
            }
            world_->stepSimulation(1.0f / 60, 0, 1.0f / 60);
            int contacts = 0;
            for (int m = 0; m < dispatcher_.getNumManifolds(); ++m)
                contacts += dispatcher_.getManifoldByIndexInternal(m)->getNumContacts();
            out.most_contacts = std::max(out.most_contacts, contacts);
            for (auto& b : bodies_) {
                const btTransform& t = b->getWorldTransform();
                for (int i = 0; i < 3; ++i) out.hash = hash_bits(out.hash, t.getOrigin()[i]);
                const btQuaternion q = t.getRotation();
                for (int i = 0; i < 4; ++i) out.hash = hash_bits(out.hash, q[i]);
            }
        }
        return out;
    }

private:
    btRigidBody* add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.6f;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        shapes_.push_back(std::move(shape));
        world_->addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> pushed_;
};

TEST(CompoundContactsTest, MoveEverythingAsBulletsOwnCompoundAlgorithmDoes) {
    const Outcome bullet = Scene(false).run(400);
    const Outcome ours = Scene(true).run(400);
    EXPECT_GT(bullet.most_contacts, 12);  // the body, the ball and the crates all touch something
    EXPECT_EQ(ours.most_contacts, bullet.most_contacts);
    EXPECT_EQ(ours.hash, bullet.hash);
}

}  // namespace
}  // namespace pf::test
