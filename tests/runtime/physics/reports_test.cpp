// Trigger and collision reports: when, how often, to whom and with what.
#include "physics_fixture.h"

namespace pf::test {
namespace {

using ReportsTest = PhysicsTest;

int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A ball flies through a trigger volume: one enter and one exit, to both sides.
TEST_F(ReportsTest, TriggerEnterAndExitOncePerPassage) {
    Object* gate = box("Gate", {0, 0, 5}, {4, 4, 1});
    gate->get_component<Collider>()->set_trigger(true);
    log_on(gate);
    Object* car = ball("Car", {0, 0, 0});
    RigidBody* b = body_on(car);
    b->set_use_gravity(false);
    b->set_velocity({0, 0, 10});
    log_on(car);
    step(100);
    EXPECT_EQ(lines, (std::vector<std::string>{"Gate enter Car", "Car enter Gate", "Gate exit Car",
                                               "Car exit Gate"}));
}

// A trigger that is the child of a moving body sweeps over a static collider, and reports reach the
// trigger's own object and the body's object.
TEST_F(ReportsTest, TriggerOnChildOfMovingBody) {
    Object* marker = box("Marker", {0, 0, 6}, {1, 1, 1});
    Object* car = box("Car", {0, 0, 0}, {1, 1, 1});
    RigidBody* b = body_on(car);
    b->set_use_gravity(false);
    b->set_velocity({0, 0, 10});
    Object* sensor = box("Sensor", {0, 3, 0}, {1, 1, 1}, car);  // above the marker's height
    sensor->set_local_position({0, 0, 0});
    sensor->get_component<Collider>()->set_trigger(true);
    log_on(car);
    log_on(sensor);
    log_on(marker);
    // The body's own box would hit the marker; put the marker on a layer that ignores the car.
    marker->set_layer(3);
    car->set_layer(4);
    sensor->set_layer(5);
    physics::set_layer_collision(3, 4, false);
    step(100);
    EXPECT_EQ(count(lines, "Sensor enter Marker"), 1);
    EXPECT_EQ(count(lines, "Car enter Marker"), 1);
    EXPECT_EQ(count(lines, "Marker enter Sensor"), 1);
    EXPECT_EQ(count(lines, "Sensor exit Marker"), 1);
    EXPECT_EQ(count(lines, "Marker exit Sensor"), 1);
    EXPECT_EQ(count(lines, "Car hit Marker"), 0);
    EXPECT_GT(car->position().z, 9.0f);
}

// Two static triggers and no body: nothing to report.
TEST_F(ReportsTest, NoReportsWithoutABody) {
    Object* a = box("A", {0, 0, 0}, {2, 2, 2});
    Object* c = box("B", {0.5f, 0, 0}, {2, 2, 2});
    a->get_component<Collider>()->set_trigger(true);
    log_on(a);
    log_on(c);
    step(5);
    EXPECT_TRUE(lines.empty());
}

// Bounds that overlap while the shapes do not touch are no touch.
TEST_F(ReportsTest, OverlappingBoundsAreNotATouch) {
    Object* zone = ball("Zone", {0, 0, 0}, 1);
    zone->get_component<Collider>()->set_trigger(true);
    log_on(zone);
    // Corner to corner: the box's bounds overlap the ball's, the shapes are 0.15 m apart.
    Object* crate = box("Crate", {1.5f, 1.5f, 0}, {1.5f, 1.5f, 1.5f});
    body_on(crate)->set_use_gravity(false);
    step(5);
    EXPECT_TRUE(lines.empty());
}

// A trigger made solid on the first contact (an obstacle) stops the next body.
TEST_F(ReportsTest, TriggerTurnedSolidOnFirstContactIsHitByTheNextBody) {
    class MakeSolid : public Component {
    public:
        void on_trigger_enter(Collider&) override { object().get_component<Collider>()->set_trigger(false); }
    };
    Object* obstacle = box("Obstacle", {0, 0, 5}, {4, 4, 1});
    obstacle->get_component<Collider>()->set_trigger(true);
    obstacle->add_component<MakeSolid>();
    RigidBody* first = body_on(ball("First", {0, 0, 0}));
    first->set_use_gravity(false);
    first->set_velocity({0, 0, 10});
    log_on(&first->object());
    step(50);
    EXPECT_EQ(count(lines, "First enter Obstacle"), 1);
    world.destroy(&first->object());
    RigidBody* second = body_on(ball("Second", {1, 1, -5}));
    second->set_use_gravity(false);
    second->set_velocity({0, 0, 10});
    ReportLog* log = log_on(&second->object());
    step(150);
    EXPECT_LT(second->object().position().z, 4.5f);
    EXPECT_EQ(count(lines, "Second hit Obstacle"), 1);
    EXPECT_EQ(count(lines, "Second enter Obstacle"), 0);
    ASSERT_EQ(log->collisions.size(), 1u);
}

TEST_F(ReportsTest, CollisionEnterWithContactPoints) {
    Object* floor = ground();
    log_on(floor);
    Object* crate = box("Crate", {2, 1, 3}, {1, 1, 1});
    RigidBody* b = body_on(crate);
    ReportLog* log = log_on(crate);
    step(100);
    EXPECT_EQ(count(lines, "Crate hit Ground"), 1);  // resting on it afterwards reports nothing more
    EXPECT_EQ(count(lines, "Ground hit Crate"), 1);
    ASSERT_EQ(log->collisions.size(), 1u);
    const Collision& c = log->collisions[0];
    EXPECT_EQ(c.object, floor);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, floor->get_component<Collider>());
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(p.point.x, 2.0f, 0.55f);
        EXPECT_NEAR(p.point.z, 3.0f, 0.55f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
        EXPECT_EQ(p.this_collider, crate->get_component<Collider>());
        EXPECT_EQ(p.other_collider, floor->get_component<Collider>());
    }
    EXPECT_GT(c.relative_velocity.y, 2.0f);  // the ground rushed up at the falling crate
    EXPECT_NEAR(b->velocity().length(), 0, 0.05f);
}

// Reports come after the step in a fixed order and may destroy what they touch.
TEST_F(ReportsTest, ReportHandlerMayDestroyTheOtherObject) {
    class Smash : public Component {
    public:
        void on_collision_enter(const Collision& c) override { World::current().destroy(c.object); }
    };
    ground()->add_component<Smash>();
    Object* crate = box("Crate", {0, 1, 0}, {1, 1, 1});
    body_on(crate);
    Handle<Object> handle = crate;
    log_on(crate);
    step(60);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Crate hit Ground") ==
                lines.end());  // Ground came first
}

}  // namespace
}  // namespace pf::test
