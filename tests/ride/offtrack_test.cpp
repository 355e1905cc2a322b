// The off-track check under the train and the junction switches.

#include <algorithm>

#include "events_fixture.h"
#include "ride/changetrack.h"
#include "ride/checktrack.h"
#include "ride/checktrigger.h"
#include "ride/disablerenders.h"

namespace ridetest {
namespace {

// The tests share one pattern: place a train, take away or swap what lies beneath it, then step
// past the check at 1 s and past the fail test 3 s after a loss. Times in the tests count from
// placing the train, so moving one run() shifts all later expectations. The helpers tell a lost
// wheel or coupling by an empty entry in the engine's lists.
class OfftrackTest : public EventsTest {
protected:
    // True for an empty list too, so it says nothing about a train whose wheels were not
    // collected.
    bool all_wheels_there(const Engine& e) const {
        for (const auto& w : e.Allwheels)
            if (!w) return false;
        return true;
    }
    // False as soon as one coupling is gone. Tests that need every coupling gone loop over
    // Alljoints themselves.
    bool all_couplings_there(const Engine& e) const {
        for (const auto& j : e.Alljoints)
            if (!j) return false;
        return true;
    }
};

TEST_F(OfftrackTest, ATrainThatFindsTrackAgainWithinThreeSecondsRidesOn) {
    // The start hold keeps the train in place while the track is hidden, so the same spot is
    // probed before and after.
    Engine* e = held_train();
    camera->Camview = 1;
    run(0.5f);
    track_holder->set_active(false);
    // Ends at about 1.1 s: the check has run, but the fail test at about 4 s has not.
    run(0.6f);  // the check at 1 s finds nothing
    EXPECT_TRUE(e->Isstop);
    EXPECT_TRUE(all_wheels_there(*e));  // no wheel runs under the rails
    for (const auto& joint : e->Alljoints) EXPECT_FALSE(joint);
    EXPECT_EQ(camera->Camview, 5);
    EXPECT_TRUE(e->Crashsound->is_playing());
    EXPECT_EQ(e->Crashsound->clip.get(), e->Falloftracksoundclip.get());
    // Back about 0.1 s after the loss, yet Isstop clears only when the fail test finds the track.
    track_holder->set_active(true);
    run(1);
    EXPECT_FALSE(pf::physics::layer_collision(8, 14));  // passengers no longer collide with the train
    run(2);                                             // the fail test 3 s after the loss finds track
    EXPECT_FALSE(e->Isstop);
    // Runs to about 8.1 s, past the 7 s start hold, so a failure that came late or on release
    // would still show.
    run(4);
    EXPECT_FALSE(e->Iscrashed);
    EXPECT_FALSE(fail_screen_shown());
}

// A ramp that ends over a gap and a lower track beyond it: the train flies off at speed, the check
// finds no track under the lead car in the air and takes the couplings, the train lands on the lower
// track on its wheels and rides on along it.
TEST_F(OfftrackTest, ATrainThatJumpsAGapAndLandsOnTheTrackRidesOn) {
    // The lower track starts at z = 92 + 8 = 100 and y = -1. The ramp's 12 m are already part of
    // the 92.
    const float takeoff_end = 92, gap = 8, drop = -1;
    game::track::Layout takeoff;
    takeoff.segments = {{game::track::SegmentKind::Straight, 80},
                        {game::track::SegmentKind::Ramp, 12, 0, 0, 1.2f}};
    game::track::Layout landing;
    landing.start = {0, drop, takeoff_end + gap};
    landing.segments = {{game::track::SegmentKind::Straight, 300}};
    for (const game::track::Layout* l : {&takeoff, &landing}) {
        pf::Object* holder = world.create_object("Track");
        holder->set_layer(game::layers::k_track);
        game::track::build_track(*holder, *l);
    }
    Engine* e = place_train({0, 0, 20});
    add_hud();
    add_camera();
    camera->Camview = 1;
    world.step(k_step);
    // One frame was stepped above, so subtracting k_step lands at 7.05 s, just after the hold
    // ends. The push has to wait for that, because the bases are kinematic while held.
    run(7.05f - k_step);  // the start hold
    Controlsdrag::Dragvalue = 2;
    // Every body gets the same speed, so the cars start without pulling on each other. From z = 20
    // the 72 m to the gap take about 4 s at 18 m/s, well within the 600 frames stepped below.
    for (const auto& b : e->Totalrigids) b->set_velocity({0, 0, 18});
    bool fall_view = false;
    for (int i = 0; i < 12 * 50; ++i) {
        step();
        // Latched over the whole ride, because the view at the end need not be the one shown
        // during the flight.
        fall_view |= camera->Camview == 5;
    }
    EXPECT_FALSE(all_couplings_there(*e)) << "the check found no track under the flying train";
    EXPECT_TRUE(fall_view);
    EXPECT_FALSE(e->Iscrashed);
    EXPECT_FALSE(fail_screen_shown());
    EXPECT_FALSE(e->Isstop);
    // 92 + 8 + 100 = 200, so the lead car must have ridden 100 m of the lower track, not merely
    // reached it.
    EXPECT_GT(e->Myrigidbody[0]->position().z, takeoff_end + gap + 100) << "it rode on along the lower track";
    EXPECT_GT(lead_speed(*e), 15);
    ASSERT_TRUE(all_wheels_there(*e));
    // Wheels sit on either rail, hence the absolute x. The height is the usual seat height lowered
    // by the 1 m drop, so a wheel resting beside or under a rail fails.
    for (const auto& w : e->Allwheels) {
        const pf::Vec3 p = w->position();
        EXPECT_NEAR(std::abs(p.x), game::track::k_rail_half_gauge, 0.08f) << w->object().name();
        EXPECT_NEAR(p.y, drop + game::track::wheel_seat_height(), 0.08f) << w->object().name();
    }
}

// Leaving the track takes the wheels whose names say they run under the rails ("down") and every
// coupling; the wheels on top of the rails stay.
TEST_F(OfftrackTest, LeavingTheTrackTakesTheDownWheelsAndTheCouplingsOnly) {
    build_straight(60);
    // The extra wheels go into the template before it is instantiated, so the engine finds them
    // when it gathers Allwheels. The size check of 22 below confirms that it did.
    pf::Object* source = world.create_template("Upstoptrain");
    game::coaster::build_train(*source, game::coaster::Shape{});
    pf::Object* holder = source->find_child("Cart1");
    ASSERT_TRUE(holder);
    for (const char* name : {"SpheredownL1", "SpheredownR1"}) {
        pf::Object* under = world.create_object(name, holder);
        under->set_layer(game::layers::k_train);
        under->set_local_position({0, -0.3f, 0});
        // Kinematic, so gravity and contacts cannot move these two before they are removed.
        under->add_component<pf::RigidBody>()->set_kinematic(true);
        under->add_component<pf::SphereCollider>()->set_radius(0.05f);
    }
    train = world.instantiate(*source, {0, 0, 30}, pf::Quat::identity());
    Engine* e = train->get_component<Engine>();
    step();
    ASSERT_EQ(e->Allwheels.size(), 22u);  // five cars of four wheels, and the two under the rails
    e->Disablealldownwheels();
    for (const auto& car : e->Myrigidbody) EXPECT_EQ(car->drag(), 0);
    step();
    for (const auto& w : e->Allwheels) {
        if (!w) continue;
        EXPECT_EQ(w->object().name().find("down"), std::string::npos) << w->object().name();
    }
    // 22 wheels less the two "down" ones leaves 20. The loop above skips empty entries, so without
    // this count it would also pass if every wheel had been taken.
    const auto kept =
        std::count_if(e->Allwheels.begin(), e->Allwheels.end(), [](const auto& w) { return bool(w); });
    EXPECT_EQ(kept, 20);
    EXPECT_FALSE(all_couplings_there(*e));
    for (const auto& j : e->Alljoints) EXPECT_FALSE(j);
}

TEST_F(OfftrackTest, ATrainLostWhileStoppedKeepsItsWheelsAndFailsThreeSecondsLater) {
    Engine* e = held_train();
    run(1.5f);
    // Set between the checks at 1 s and 2 s, so the loss is found by a train that already counts
    // as stopped. That is why the fall sound and the loss of wheels are not expected here.
    e->Isstop = true;  // standing at a station
    track_holder->set_active(false);
    run(1);  // the check at 2 s finds nothing
    EXPECT_TRUE(all_wheels_there(*e));
    EXPECT_FALSE(e->Crashsound->is_playing());
    run(1.5f);
    // About 4 s, two seconds after the loss. In the ride-on test above this collision was already
    // off about one second after the loss.
    EXPECT_TRUE(pf::physics::layer_collision(8, 14));
    EXPECT_FALSE(e->Iscrashed);
    run(1.2f);  // 3 s after the loss
    EXPECT_TRUE(e->Iscrashed);
    EXPECT_EQ(camera->Camview, 5);
}

TEST_F(OfftrackTest, OnlyTrackOrATrackBaseUnderTheTrainCountsAsTrack) {
    // The same name gives different results on different layers and the other way round: "Rock"
    // counts on layer 9 only, "Base" counts on layer 0 but not on 8, 11 or 13.
    struct Case {
        const char* name;
        int layer;
        bool track;
    } cases[] = {{"Rock", 0, false}, {"Rock", 9, true},   {"Base", 0, true},
                 {"Base", 8, false}, {"Base", 11, false}, {"Base", 13, false}};
    for (const Case& c : cases) {
        const std::string label = std::string(c.name) + " on layer " + std::to_string(c.layer);
        Engine* e = place_train({0, 0, 30});
        pf::Object* below = world.create_object(c.name);
        below->set_layer(c.layer);
        // The box is 1 m high, so its top lies at y = -0.1, and it spans z = 0 to 40 beneath the
        // train at z = 30. No rails are built, so the box is all the check can find.
        below->set_position({0, -0.6f, 20});
        below->add_component<pf::BoxCollider>()->set_size({4, 1, 40});
        run(1.1f);
        EXPECT_EQ(e->Isstop, !c.track) << label;
        EXPECT_EQ(all_couplings_there(*e), c.track) << label;
        if (c.layer == 0 && !c.track) {
            EXPECT_TRUE(logged_count("Off trackRock 0")) << label;
        }
        world.clear_scene();
        clear_log();
    }
}

TEST_F(OfftrackTest, TheCheckRaysStartAboveTheRailsOfEveryCarAndLookDown) {
    Engine* e = level_on_straight();
    const auto checks = e->object().get_components_in_children<Checktrack>();
    ASSERT_EQ(checks.size(), e->_engineref.size());
    for (const Checktrack* check : checks) {
        // A dot product above 0.99 allows a tilt of about 8 degrees from upright.
        EXPECT_GT(pf::dot(check->object().up(), pf::Vec3::up()), 0.99f);
        EXPECT_GT(check->object().position().y, 0.1f);  // above the track line
        // Layer 8 must be left out of the mask and layer 9 kept in. The cast avoids testing bits
        // on a signed value.
        EXPECT_EQ(static_cast<uint32_t>(check->_maskval) & pf::physics::layer_bit(8), 0u);
        EXPECT_NE(static_cast<uint32_t>(check->_maskval) & pf::physics::layer_bit(9), 0u);
    }
}

TEST_F(OfftrackTest, DisablerendersHidesTheListedMeshes) {
    pf::Object* piece = world.create_object("Piece");
    auto* mesh = piece->add_component<pf::MeshRenderer>();
    pf::Object* bare = world.create_object("Bare");
    auto* hider = world.create_object("Hider")->add_component<Disablerenders>();
    // One object with a mesh, one without and one empty entry: the last two must not break the
    // hiding.
    hider->Trackobjects = {piece, bare, {}};
    step();
    EXPECT_FALSE(mesh->enabled());
}

// ---- junctions ----

class JunctionTest : public EventsTest {
protected:
    // Leaves all four track objects active. Changetrack itself switches the branch pair off, so a
    // test has to step once before it expects through(). The default place is 50 m ahead of the
    // held train, out of its reach, so those tests call the receiver directly.
    Changetrack* junction(Changetrack::Directiontype side, pf::Vec3 at = {0, 1, 80}) {
        pf::Collider* v = volume("Junction", "Changetrack", at);
        auto* j = v->object().add_component<Changetrack>();
        j->Getdirection = side;
        j->Tracktobechanged = world.create_object("Branch");
        j->Tracktobechangebase = world.create_object("Branchbase");
        j->Tracktobedisappear = world.create_object("Through");
        j->Trackbasedisappear = world.create_object("Throughbase");
        return j;
    }
    // Not the opposite of through(): each wants all four objects in place, so a half-switched
    // junction satisfies neither.
    static bool switched(const Changetrack& j) {
        return j.Tracktobechanged->active_self() && j.Tracktobechangebase->active_self() &&
               !j.Tracktobedisappear->active_self() && !j.Trackbasedisappear->active_self();
    }
    static bool through(const Changetrack& j) {
        return !j.Tracktobechanged->active_self() && !j.Tracktobechangebase->active_self() &&
               j.Tracktobedisappear->active_self() && j.Trackbasedisappear->active_self();
    }
    static pf::Collider& volume_of(const Changetrack& j) { return *j.object().get_component<pf::Collider>(); }
};

// A steer to the wrong side neither switches nor disarms, so {false, true} still switches a
// right-hand junction on its second steer.
TEST_F(JunctionTest, ASteerTowardTheJunctionsSideSwitchesItOnce) {
    using D = Changetrack::Directiontype;
    struct Case {
        D side;
        std::vector<bool> steers_right;  // in order
        bool switched;
    } cases[] = {
        {D::Right, {false}, false}, {D::Right, {true}, true},       {D::Right, {false, true}, true},
        {D::Left, {true}, false},   {D::Left, {true, false}, true},
    };
    for (const Case& c : cases) {
        Engine* e = level_on_straight();
        Changetrack* j = junction(c.side);
        step();
        ASSERT_TRUE(through(*j));
        lead(*e).on_trigger_enter(volume_of(*j));
        for (bool right : c.steers_right) right ? e->Turnright() : e->Turnleft();
        EXPECT_EQ(switched(*j), c.switched);
        EXPECT_EQ(!e->Triggerobj, c.switched);  // switching disarms
        world.clear_scene();
    }
}

TEST_F(JunctionTest, LeavingTheVolumeOrSteeringElsewhereLeavesTheJunctionAlone) {
    Engine* e = level_on_straight();
    Changetrack* j = junction(Changetrack::Directiontype::Left);
    step();
    // The steer matches the junction's side, so only the missing arming keeps the track as it is.
    e->Turnleft();  // outside any junction volume
    EXPECT_TRUE(through(*j));
    lead(*e).on_trigger_enter(volume_of(*j));
    lead(*e).on_trigger_exit(volume_of(*j));
    EXPECT_FALSE(e->Triggerobj);
    e->Turnleft();
    EXPECT_TRUE(through(*j));
}

TEST_F(JunctionTest, ARollingLeadCarIsArmedOnlyInsideTheVolume) {
    Engine* e = level_on_straight();
    release(*e);
    // Only 4 m ahead of the train's place, so at 5 m/s the physics reports the volume within the
    // 150 frames.
    Changetrack* j = junction(Changetrack::Directiontype::Right, {0, 1, 34});
    for (const auto& body : e->Totalrigids) body->set_velocity({0, 0, 5});
    Controlsdrag::Dragvalue = 1;
    bool armed = false;
    for (int i = 0; i < 150 && !armed; ++i) {
        step();
        armed = e->Triggerobj.get() == &j->object();
    }
    EXPECT_TRUE(armed);
    // Nobody steers, so passing through must disarm the engine and leave the junction unswitched.
    run(3);  // the lead car is well past the volume
    EXPECT_FALSE(e->Triggerobj);
    EXPECT_TRUE(through(*j));
}

TEST_F(JunctionTest, CheckTriggerArmsFromAnyObjectAndNeverDisarms) {
    Engine* e = level_on_straight();
    Changetrack* j = junction(Changetrack::Directiontype::Right);
    // The sensor is no part of the train, and its exit leaves the junction armed, unlike the lead
    // car's receiver, which clears Triggerobj on exit.
    auto* receiver = world.create_object("Sensor")->add_component<Checktrigger>();
    step();
    receiver->on_trigger_enter(volume_of(*j));
    EXPECT_EQ(e->Triggerobj.get(), &j->object());
    EXPECT_TRUE(logged_count("Is triggered"));
    receiver->on_trigger_exit(volume_of(*j));
    EXPECT_EQ(e->Triggerobj.get(), &j->object());
}

}  // namespace
}  // namespace ridetest
