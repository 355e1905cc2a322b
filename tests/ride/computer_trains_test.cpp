// Computer trains: trimming, the capped push and its drag, the sliding train, the start volume, the
// crash on contact, the track volumes of a driven train and the waypoint counter.
#include "ride/computer_trains.h"

#include "platform/physics.h"
#include "platform/render.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "tests/support/expect.h"
#include "tests/support/scene_context.h"

namespace ridetest {
namespace {

// Drives computer trains in bare scenes, without rails or a loaded track, so that each rule is
// tested on its own. The driven-train tests share a helper that builds, parents and switches on a
// train; afterwards they set its speeds and call Startnow. Volume and contact tests call the
// handlers directly with a made-up collider or collision, so nothing has to overlap. The sliding
// train and the waypoint counter are built in their own tests and advanced by stepping the world.
class ComputerTrainTest : public test_support::SceneTest {
protected:
    // The numbers below rest on this step being 0.02 s: 25 steps are the half second of the
    // sliding test.
    ComputerTrainTest() : SceneTest(test_support::k_step) {}

    // A driven train of `cars` floating bodies (no gravity), each below its own holder, along +z.
    AIengine* driven_train(int cars, int kept) {
        pf::Object* root = world.create_object("AItrain");
        // Held inactive until the car count and the body list are filled in, because activation
        // already trims the train by them.
        root->set_active(false);
        auto* ai = root->add_component<AIengine>();
        ai->Nooftrailers = kept;
        for (int i = 0; i < cars; ++i) {
            pf::Object* holder = world.create_object("Cart" + std::to_string(i + 1), root);
            // The body needs a holder of its own: a dropped car is switched off at the holder,
            // which is what the trimming test looks at.
            pf::Object* body = world.create_object("Body", holder);
            body->set_position({0, 10, -3.0f * i});
            auto* rb = body->add_component<pf::RigidBody>();
            // Without gravity the push is the only source of speed, so velocity().length() can be
            // compared with the cap directly.
            rb->set_use_gravity(false);
            rb->set_mass(100);
            ai->Myrigidbody.emplace_back(rb);
        }
        world.create_object("Ticker")->add_component<AIcontroller>();
        // Found by name, so a Ticker left from an earlier train could be picked instead; a test
        // building several trains must remove the old one first.
        root->set_parent(world.find("Ticker"));
        root->set_active(true);
        return ai;
    }

    Engine* player_train() {
        pf::Object* t = world.create_object("Train");
        return t->add_component<Engine>();
    }
};

TEST_F(ComputerTrainTest, OnlyTheKeptCarsStay) {
    struct Case {
        int cars, kept, expected_kept;
    };
    // More cars asked for than exist, as in {4, 7, 4}, brings Nooftrailers down to the real count.
    const Case cases[] = {{4, 2, 2}, {4, 4, 4}, {4, 7, 4}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cars) + " cars, " + std::to_string(c.kept) + " kept");
        AIengine* ai = driven_train(c.cars, c.kept);
        EXPECT_EQ(ai->Nooftrailers, c.expected_kept);
        for (int i = 0; i < c.cars; ++i)
            EXPECT_EQ(ai->Myrigidbody[i]->object().parent()->active_self(), i < c.expected_kept) << i;
        // The train hangs below its Ticker, so this removes both before the next case looks up
        // that name.
        world.destroy_immediately(world.find("Ticker"));
    }
}

TEST_F(ComputerTrainTest, ATrainWaitsForItsStartThenIsPushedUpToItsCap) {
    AIengine* ai = driven_train(2, 2);
    ai->Speed = 10;
    ai->Maxspeed = 5;
    run(0.5f);
    EXPECT_EQ(ai->Myrigidbody[0]->velocity().length(), 0);
    ai->Startnow();
    step(10);  // a push given after a frame's updates acts in the next frame's step: 9 steps of 10 m/s^2
    // 9 pushes x 10 m/s^2 x 0.02 s = 1.8 m/s, although the car weighs 100: the push is an
    // acceleration. That is below the cap of 5, so no drag has been added yet.
    EXPECT_NEAR(ai->Myrigidbody[0]->velocity().z, 1.8f, 1e-3f);
    EXPECT_EQ(ai->Myrigidbody[0]->drag(), 0);
}

// Each push adds 50 x 0.02 = 1 m/s, so the cap of 5 is reached within a few frames and the speed
// may overshoot by about one push, hence the margin of 1 at the end.
TEST_F(ComputerTrainTest, DragGrowsEveryFrameAtTheCapAndNeverShrinks) {
    AIengine* ai = driven_train(1, 1);
    ai->Speed = 50;
    ai->Maxspeed = 5;
    ai->Startnow();
    pf::RigidBody& car = *ai->Myrigidbody[0];
    float last = 0;
    int frames_at_cap = 0;
    for (int i = 0; i < 150; ++i) {
        // Sampled before the step, since that is the speed the frame's update acts on; sampling
        // afterwards would shift the count by a frame.
        const bool at_cap = car.velocity().length() >= ai->Maxspeed;
        step();
        if (at_cap) ++frames_at_cap;
        EXPECT_GE(car.drag(), last);
        last = car.drag();
    }
    EXPECT_GT(frames_at_cap, 1);
    // One unit of drag for each frame begun at the cap, and none taken back when the car slows
    // below it.
    EXPECT_EQ(car.drag(), static_cast<float>(frames_at_cap));
    EXPECT_LT(car.velocity().length(), ai->Maxspeed + 1);
}

TEST_F(ComputerTrainTest, TheTrackVolumesOfADrivenTrain) {
    struct Case {
        const char* name;
        const char* tag;
        bool running;
        int multiplier;
    };
    const Case cases[] = {{"End", "Finishtrigger", false, 1},
                          {"AIrestart", "Untagged", true, -1},
                          {"AIstart", "Untagged", true, 1},
                          {"Elsewhere", "Untagged", true, 1}};
    AIengine* ai = driven_train(1, 1);
    auto* check = ai->Myrigidbody[0]->object().add_component<AItriggercheck>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->Isstart = true;
        // Where a change of direction is expected the train starts with the opposite sign:
        // AIrestart goes from 1 to -1, AIstart from -1 to 1. The other volumes start at 1 and must
        // leave it.
        ai->Speedmultiplier = c.multiplier == -1 ? 1 : (c.name == std::string("AIstart") ? -1 : 1);
        pf::Object* volume = world.create_object(c.name);
        volume->set_tag(c.tag);
        auto* box = volume->add_component<pf::BoxCollider>();
        check->Parentobj = &ai->object();
        check->on_trigger_enter(*box);
        EXPECT_EQ(ai->Isstart, c.running);
        EXPECT_EQ(ai->Speedmultiplier, c.multiplier);
        check->Parentobj = volume;  // a parent without a train: nothing happens
        // Set again because the End volume has just cleared it; otherwise that case could not show
        // that the second call does nothing.
        ai->Isstart = true;
        check->on_trigger_enter(*box);
        EXPECT_TRUE(ai->Isstart);
    }
}

TEST_F(ComputerTrainTest, TouchingAnyCarOfThePlayersTrainCrashesItOnce) {
    struct Case {
        int layer;
        bool crashes;
    };
    const Case cases[] = {{8, true}, {11, true}, {9, false}, {14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        Engine* player = player_train();
        // Each case makes a new player, so the shared pointer has to move on to it, or the contact
        // would be judged against the previous case's train.
        Engine::Obj = player;
        step();
        pf::Object* ai_car = world.create_object("AIcar");
        auto* check = ai_car->add_component<AIcollisioncheck>();
        step();
        pf::Object* trailer = world.create_object("TrailerBase3", &player->object());
        trailer->set_layer(c.layer);
        pf::Collision hit;
        hit.object = trailer;
        hit.contacts.push_back({{3, 4, 5}});
        check->on_collision_enter(hit);
        EXPECT_EQ(player->Iscrashed, c.crashes);
        if (!c.crashes) continue;
        test_support::expect_near(player->Crashedpos->position(), {3, 4, 5});
        // A different point makes a repeated crash visible: both the check's pos and the camera's
        // Crashedpos must keep the first contact.
        hit.contacts.front().point = {9, 9, 9};
        check->on_collision_enter(hit);  // later contacts do nothing
        test_support::expect_near(check->pos, {3, 4, 5});
        test_support::expect_near(player->Crashedpos->position(), {3, 4, 5});
    }
}

TEST_F(ComputerTrainTest, ASlidingTrainRunsStraightToItsEndMarker) {
    pf::Object* ticker = world.create_object("Ticker");
    ticker->add_component<AIcontroller>();
    pf::Object* root = world.create_object("Slider", ticker);
    pf::Object* end = world.create_object("End");
    end->set_position({0, 0, 3});
    pf::Object* cube = world.create_object("Cube (1)", root);
    auto* solid = cube->add_component<pf::BoxCollider>();
    auto* slider = root->add_component<AIengine2>();
    slider->Endpoint = end;
    slider->Speed = 2;
    // Endpoint must be set before this step, by whose end its position has been copied to Endpos
    // and the solid cube has become a trigger.
    step();
    EXPECT_TRUE(solid->is_trigger());
    test_support::expect_near(slider->Endpos, {0, 0, 3});
    slider->Startnow();
    step(25);  // half a second at 2 units per second
    test_support::expect_near(root->position(), {0, 0, 1}, 1e-3f);
    run(2);
    // From z = 1 two more seconds at speed 2 would reach 5, so the exact 3 shows the stop at the
    // marker. Arrival does not clear Isstart.
    EXPECT_EQ(root->position(), pf::Vec3(0, 0, 3));
    EXPECT_TRUE(slider->Isstart);
}

TEST_F(ComputerTrainTest, TheLeadCarStartsTheTrainOfAStartVolumeAndAnObstacleHitHaltsASlider) {
    Engine* player = player_train();
    Engine::Obj = player;
    pf::Object* lead = world.create_object("EngineBase", &player->object());
    auto* ref = lead->add_component<Engineref>();
    ref->Isengine = true;
    pf::Object* slider_root = world.create_object("Slider");
    auto* slider = slider_root->add_component<AIengine2>();
    pf::Object* start = world.create_object("Start", slider_root);
    start->set_tag("AIstarttrigger");
    auto* start_box = start->add_component<pf::BoxCollider>();
    slider->Triggerobj = start;
    pf::Object* lone = world.create_object("Lone");
    // Carries the same tag as the slider's volume but has no train above it, so only the parent
    // differs.
    pf::Object* lone_start = world.create_object("Start", lone);
    lone_start->set_tag("AIstarttrigger");
    auto* lone_box = lone_start->add_component<pf::BoxCollider>();
    step();

    ref->on_trigger_enter(*lone_box);  // a start volume of no train starts nothing
    EXPECT_TRUE(lone_start->active_self());
    ref->on_trigger_enter(*start_box);
    EXPECT_TRUE(slider->Isstart);
    // The used volume is switched off, so the lead car cannot set it off again.
    EXPECT_FALSE(start->active_self());

    pf::Object* obstacle = world.create_object("Cube", slider_root);
    obstacle->set_tag("Obstacle");
    auto* obstacle_box = obstacle->add_component<pf::BoxCollider>();
    obstacle_box->set_trigger(true);
    // One hit has two effects: the slider above the obstacle halts and the player crashes.
    ref->on_trigger_enter(*obstacle_box);
    EXPECT_FALSE(slider->Isstart);
    EXPECT_TRUE(player->Iscrashed);
}

TEST_F(ComputerTrainTest, TheWaypointCounterStopsAtTheLastWaypoint) {
    pf::Object* track = world.create_object("Waypoints");
    for (int i = 0; i < 3; ++i) world.create_object("Point", track)->set_position({0, 0, 10.0f * i});
    pf::Object* player = world.create_object("Player");
    auto* counter = world.create_object("Counter")->add_component<Engine2>();
    counter->Track = track;
    counter->Player = player;
    step();
    EXPECT_EQ(counter->Points.size(), 3u);
    step();
    EXPECT_EQ(counter->Currentpoint, 1);
    // One unit short of the waypoint at z = 10 already counts as reached.
    player->set_position({0, 0, 9});
    step();
    EXPECT_EQ(counter->Currentpoint, 2);
    player->set_position({0, 0, 21});
    step(3);
    // The last waypoint, at z = 20, takes the counter to 3, one past the last index of Points; the
    // spare steps show that it stays there.
    EXPECT_EQ(counter->Currentpoint, 3);
}

}  // namespace
}  // namespace ridetest
