// The computer train the coaster builder makes, on a track of its own that crosses the player's: it
// keeps to its rails through the crossing, runs into a player's train that stands on the crossing and
// crashes it, passes ahead of one that waits short of it and stops after its end volume; the player's
// train then drives through the rails of the computer track.

#include "ride/computer_trains.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

// The player's track runs along +z from the origin; the computer track along +x through (0, 0, 60).
constexpr float k_crossing_z = 60;
constexpr float k_computer_start_x = -40;

class ComputerTrainRideTest : public RideTest {
protected:
    void SetUp() override { build_scene(); }

    void build_scene() {
        build_straight(120);
        pf::Object* own = world.create_object("Computertrack");
        computer_layout.start = {k_computer_start_x - 15, 0, k_crossing_z};
        computer_layout.heading = 90;
        computer_layout.segments = {{game::track::SegmentKind::Straight, 130}};
        game::track::build_track(*own, computer_layout, {}, game::layers::k_computer_track);
        computer_path.emplace(computer_layout);
        pf::Object* ticker = world.create_object("Computertrains");
        ticker->set_active(false);
        ticker->add_component<AIcontroller>();
        pf::Object* source = pf::resources().find_template("Computertrain1");
        ai_root = world.instantiate(*source, {k_computer_start_x, 0, k_crossing_z},
                                    pf::Quat::euler({0, 90, 0}), ticker);
        ai = ai_root->get_component<AIengine>();
        ai->Speed = 3;
        ai->Maxspeed = 12;
        end_volume = world.create_object("End", ticker);
        end_volume->set_tag("Finishtrigger");
        end_volume->set_position({45, 1, k_crossing_z});
        auto* box = end_volume->add_component<pf::BoxCollider>();
        box->set_size({1, 4, 4});
        box->set_trigger(true);
        ai->Finishtriggerobj = end_volume;
        ticker->set_active(true);
    }

    // The player's train with its lead car `short_of` metres before the crossing, let go and left
    // standing with the throttle at rest.
    Engine* player_standing(float short_of) {
        Engine* e = place_train({0, 0, k_crossing_z - short_of});
        step();
        e->stop_all_sequences();
        e->Resetcart(false);
        return e;
    }

    float computer_lead_x() const { return ai->Myrigidbody[0]->position().x; }

    // Every wheel of the computer train sits in a groove of its own track.
    bool computer_on_rails() const {
        for (pf::RigidBody* wheel : ai_root->get_components_in_children<pf::RigidBody>()) {
            if (wheel->object().name().find("Spheredown") != 0) continue;
            const pf::Vec3 p = wheel->position();
            const game::track::Sample s = computer_path->closest(p);
            const pf::Vec3 d = p - s.position;
            const float across = std::abs(pf::dot(d, s.right)) - game::track::k_rail_half_gauge;
            const float up = pf::dot(d, s.up) - game::track::wheel_seat_height();
            if (std::abs(across) > 0.08f || std::abs(up) > 0.08f) return false;
        }
        return true;
    }

    game::track::Layout computer_layout;
    std::optional<game::track::Path> computer_path;
    pf::Object* ai_root = nullptr;
    AIengine* ai = nullptr;
    pf::Object* end_volume = nullptr;
};

TEST_F(ComputerTrainRideTest, TheBuiltTrainFollowsTheComputerTrainContract) {
    ASSERT_EQ(ai->Myrigidbody.size(), 4u);
    ASSERT_TRUE(ai->Triggerobj);
    EXPECT_TRUE(ai->Triggerobj->compare_tag("AIstarttrigger"));
    EXPECT_EQ(ai->Triggerobj->parent(), ai_root);
    for (pf::RigidBody* body : ai_root->get_components_in_children<pf::RigidBody>()) {
        EXPECT_TRUE(body->object().get_component<AIcollisioncheck>()) << body->object().path();
        EXPECT_EQ(body->object().layer(), game::layers::k_computer_train) << body->object().path();
    }
    auto* check = ai->Myrigidbody[0]->object().get_component_in_children<AItriggercheck>();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->Parentobj.get(), ai_root);
}

// Standing on the crossing, the player's train is hit and crashes with the camera on the point of
// contact; standing short of it, the player sees the computer train pass and stop after its end volume.
TEST_F(ComputerTrainRideTest, ItCrashesAPlayerOnTheCrossingAndPassesOneThatWaits) {
    struct Case {
        const char* name;
        float short_of;
        bool crashed;
    } cases[] = {{"on the crossing", -4, true}, {"waiting short of it", 8, false}};
    for (const Case& c : cases) {
        Engine* player = player_standing(c.short_of);
        ai->Startnow();
        bool passed_on_rails = true;
        for (int i = 0; i < 60 * 25 && !player->Iscrashed; ++i) {
            step();
            if (computer_lead_x() < 20) passed_on_rails = passed_on_rails && computer_on_rails();
        }
        EXPECT_EQ(player->Iscrashed, c.crashed) << c.name;
        if (c.crashed) {
            ASSERT_TRUE(player->Crashedpos) << c.name;
            EXPECT_LT(pf::distance(player->Crashedpos->position(), {0, 1, k_crossing_z}), 2.5f) << c.name;
        } else {
            EXPECT_TRUE(passed_on_rails) << c.name;
            EXPECT_FALSE(ai->Isstart) << c.name;  // stopped pushing at its end volume
            EXPECT_GT(computer_lead_x(), 45) << c.name;
            EXPECT_LT(ai->Myrigidbody[0]->velocity().length(), 0.5f) << c.name;
            // Then over the crossing, through the rails of the computer track.
            Controlsdrag::Dragvalue = 2;
            bool kept_on_rails = true;
            for (int i = 0; i < 60 * 6; ++i) {
                step();
                kept_on_rails = kept_on_rails && on_rails(*player);
            }
            EXPECT_GT(lead_distance(*player), k_crossing_z + 20) << c.name;
            EXPECT_TRUE(kept_on_rails) << c.name;
            EXPECT_FALSE(player->Iscrashed) << c.name;
            Controlsdrag::Dragvalue = 0;
        }
        world.clear_scene();
        build_scene();
    }
}

// A computer train standing still falls asleep, waiting for its start as on the crossing: started,
// it sets off; run into, it wakes and crashes the player as an awake one would.
TEST_F(ComputerTrainRideTest, AStandingTrainSleepsUntilItIsStartedOrRunInto) {
    auto all_asleep = [&] {
        bool asleep = true;
        for (pf::RigidBody* body : ai_root->get_components_in_children<pf::RigidBody>())
            asleep = asleep && body->is_sleeping();
        return asleep;
    };
    step(60 * 3);
    EXPECT_TRUE(all_asleep()) << "waiting for its start";
    ai->Startnow();
    step(60);
    EXPECT_FALSE(all_asleep());
    EXPECT_GT(ai->Myrigidbody[0]->velocity().length(), 1.0f) << "started";

    world.clear_scene();
    build_scene();
    ai_root->set_position({0, 0, k_crossing_z});  // its lead car stands on the crossing
    Engine* player = player_standing(12);
    step(60 * 3);
    EXPECT_TRUE(all_asleep()) << "standing on the crossing";
    Controlsdrag::Dragvalue = 2;
    for (int i = 0; i < 60 * 8 && !player->Iscrashed; ++i) step();
    Controlsdrag::Dragvalue = 0;
    EXPECT_TRUE(player->Iscrashed) << "ran into the standing train";
    EXPECT_FALSE(all_asleep());
}

}  // namespace
}  // namespace ridetest
