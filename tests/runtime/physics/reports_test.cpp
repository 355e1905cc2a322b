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

// Balls are set down on the ground step after step while earlier ones rest there and some of them are
// taken away: the manifolds come and go, and other manifolds take the places of those that went.
// Each step hits exactly the balls set down before it, in the order they were made.
TEST_F(ReportsTest, OnlyTheBallsJustSetDownHitWhileOthersRestAndLeave) {
    struct Case {
        const char* name;
        int set_down;  // balls per step, made from right to left
        int taken;     // resting balls destroyed per step
    };
    const Case cases[] = {{"one comes, one goes", 1, 1},
                          {"two come, two go", 2, 2},
                          {"two come, one goes", 2, 1},
                          {"one comes, none goes", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* floor = ground();
        log_on(floor);
        std::vector<Object*> resting;
        int made = 0;
        auto set_down = [&](std::vector<std::string>& hits) {
            const std::string name = "Ball" + std::to_string(made);
            // Already a hair into the ground: it touches in the step that follows.
            Object* o = ball(name, {40.0f - 1.5f * float(made), 0.49f, float(made % 3)});
            body_on(o);
            resting.push_back(o);
            hits.push_back("Ground hit " + name);
            ++made;
        };
        std::vector<std::string> first;
        for (int k = 0; k < 6; ++k) set_down(first);
        step(3);
        for (int round = 0; round < 12; ++round) {
            for (int k = 0; k < c.taken && !resting.empty(); ++k) {
                const size_t at = size_t(round * 5 + k) % resting.size();
                world.destroy(resting[at]);
                resting.erase(resting.begin() + long(at));
            }
            std::vector<std::string> expected;
            for (int k = 0; k < c.set_down; ++k) set_down(expected);
            lines.clear();
            step();
            EXPECT_EQ(lines, expected) << "round " << round;
        }
        lines.clear();
        for (Object* o : resting) world.destroy(o);
        world.destroy(floor);
        step();
    }
}

// A mesh floor stays one Bullet object whether it is a trigger or not, and Bullet keeps its contact
// with a ball resting on it: turned into a trigger, that contact is the ball coming into it.
TEST_F(ReportsTest, AFloorTurnedTriggerUnderARestingBallHasItComeIn) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    Object* floor = world.create_object("Floor");
    floor->add_component<MeshCollider>()->set_mesh(mesh);
    Object* resting = ball("Ball", {0, 0.49f, 0});
    body_on(resting);
    log_on(resting);
    step(30);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ball hit Floor"}));
    lines.clear();
    floor->get_component<Collider>()->set_trigger(true);
    step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Ball enter Floor"}));
}

}  // namespace
}  // namespace pf::test
