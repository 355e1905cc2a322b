#pragma once
// The scene context with frames of one physics step each, helpers to build small scenes of boxes and balls,
// and a component that writes every report it hears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"
#include "tests/support/scene_context.h"

namespace pf::test {

class ReportLog : public Component {
public:
    std::vector<std::string>* lines = nullptr;
    std::vector<Collision> collisions;

    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_exit(Collider& other) override { note("exit", other); }
    void on_collision_enter(const Collision& c) override {
        collisions.push_back(c);
        note("hit", *c.collider);
    }

private:
    void note(const char* what, Collider& other) {
        if (lines) lines->push_back(object().name() + " " + what + " " + other.object().name());
    }
};

class PhysicsTest : public test_support::SceneTest {
protected:
    PhysicsTest() : SceneTest(test_support::k_step) {}

    std::vector<std::string> lines;  // what the report logs heard

    Object* box(const std::string& name, Vec3 position, Vec3 size, Object* parent = nullptr) {
        Object* o = world.create_object(name, parent);
        o->set_position(position);
        o->add_component<BoxCollider>()->set_size(size);
        return o;
    }
    Object* ball(const std::string& name, Vec3 position, float radius = 0.5f, Object* parent = nullptr) {
        Object* o = world.create_object(name, parent);
        o->set_position(position);
        o->add_component<SphereCollider>()->set_radius(radius);
        return o;
    }
    RigidBody* body_on(Object* o, float mass = 1) {
        auto* b = o->add_component<RigidBody>();
        b->set_mass(mass);
        return b;
    }
    ReportLog* log_on(Object* o) {
        auto* r = o->add_component<ReportLog>();
        r->lines = &lines;
        return r;
    }
    Object* ground() { return box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
    // A frictionless static capsule of `radius` whose core runs from `from` to `to`, as a rail piece.
    Object* tube(const std::string& name, Vec3 from, Vec3 to, float radius, Object* parent = nullptr) {
        Object* o = world.create_object(name, parent);
        o->set_position((from + to) * 0.5f);
        o->set_rotation(Quat::look_rotation(to - from, Vec3::up()));
        auto* c = o->add_component<CapsuleCollider>();
        c->set_direction(Axis::Z);
        c->set_radius(radius);
        c->set_height(distance(from, to) + 2 * radius);
        c->set_friction(0);
        return o;
    }
};

}  // namespace pf::test
