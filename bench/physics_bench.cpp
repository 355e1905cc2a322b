// A train of 6 cars (a base, 4 wheels and a coupling body each: 36 bodies, 30 hinges and 11 ball
// joints) rolling on a 500 m triangle-mesh track. Compares a full step through our layer (sync,
// integration, write-back, reports) with Bullet's own stepSimulation on the same world.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/physics.h"
#include "platform/world.h"
#include "runtime/physics/physics_world.h"

namespace {

using namespace pf;

constexpr int k_cars = 6;
constexpr float k_track_length = 500;
constexpr int k_steps_per_run = 1000;  // 20 s of riding, well inside the track

std::shared_ptr<TriangleMesh> track_mesh() {
    auto mesh = std::make_shared<TriangleMesh>();
    for (int i = 0; i <= static_cast<int>(k_track_length); ++i)
        for (float x : {-2.0f, 2.0f}) mesh->vertices.push_back({x, 0, static_cast<float>(i)});
    for (uint32_t i = 0; i + 3 < mesh->vertices.size(); i += 2)
        mesh->indices.insert(mesh->indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
    return mesh;
}

RigidBody* make_body(World& world, const char* name, Vec3 at, float mass) {
    Object* o = world.create_object(name);
    o->set_position(at);
    auto* b = o->add_component<RigidBody>();
    b->set_mass(mass);
    return b;
}

RigidBody* make_car(World& world, float z, RigidBody* ahead) {
    RigidBody* base = make_body(world, "Base", {0, 0.9f, z}, 20);
    base->object().add_component<BoxCollider>()->set_size({1.4f, 0.6f, 2.2f});
    for (float x : {-0.7f, 0.7f})
        for (float dz : {-0.7f, 0.7f}) {
            RigidBody* wheel = make_body(world, "Sphere", {x, 0.3f, z + dz}, 2);
            wheel->object().add_component<SphereCollider>()->set_radius(0.3f);
            auto* hinge = wheel->object().add_component<HingeJoint>();
            hinge->set_connected_body(base);
        }
    if (ahead) {
        RigidBody* coupling = make_body(world, "Joint", {0, 0.9f, z + 1.5f}, 1);
        coupling->object().add_component<SphereCollider>()->set_radius(0.15f);
        for (RigidBody* car : {base, ahead}) {
            auto* ball = coupling->object().add_component<BallJoint>();
            ball->set_connected_body(car);
        }
    }
    return base;
}

struct Ride {
    World world;
    std::vector<RigidBody*> bases;

    Ride() {
        register_physics_types();
        world.create_object("Track")->add_component<MeshCollider>()->set_mesh(track_mesh());
        RigidBody* ahead = nullptr;
        for (int i = 0; i < k_cars; ++i) bases.push_back(ahead = make_car(world, 30.0f - i * 3.0f, ahead));
        physics().on_physics_step(Clock::k_fixed_step);  // everything joins the simulation
    }
    PhysicsWorld& physics() { return PhysicsWorld::of(world); }
    void drive() {
        for (RigidBody* b : bases) {
            b->set_drag(b->velocity().length() / 300);
            b->add_force(b->forward() * b->mass() * 5);
        }
    }
};

void BM_PhysicsStepThroughLayer(benchmark::State& state) {
    auto ride = std::make_unique<Ride>();
    int steps = 0;
    for (auto _ : state) {
        if (++steps == k_steps_per_run) {
            state.PauseTiming();
            ride = std::make_unique<Ride>();
            steps = 0;
            state.ResumeTiming();
        }
        ride->drive();
        ride->physics().on_physics_step(Clock::k_fixed_step);
    }
    state.counters["lead_z"] = ride->bases[0]->object().position().z;
}
BENCHMARK(BM_PhysicsStepThroughLayer)->Unit(benchmark::kMicrosecond);

// Bullet applies gravity itself here, as our layer does in its own integration.
std::unique_ptr<Ride> bullet_ride() {
    auto ride = std::make_unique<Ride>();
    auto& objects = ride->physics().dynamics().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (btRigidBody* rb = btRigidBody::upcast(objects[i]); rb && rb->getInvMass() > 0)
            rb->setGravity({0, -9.81f, 0});
    return ride;
}

void BM_PhysicsStepBulletOnly(benchmark::State& state) {
    auto ride = bullet_ride();
    int steps = 0;
    for (auto _ : state) {
        if (++steps == k_steps_per_run) {
            state.PauseTiming();
            ride = bullet_ride();
            steps = 0;
            state.ResumeTiming();
        }
        for (RigidBody* b : ride->bases) b->set_velocity(b->velocity() + b->forward() * 0.1f);
        ride->physics().step_bullet_only(Clock::k_fixed_step);
    }
    state.counters["lead_z"] = ride->bases[0]->object().position().z;
}
BENCHMARK(BM_PhysicsStepBulletOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
