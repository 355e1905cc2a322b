// The off-track check under the train and the junction switches.

#include "events_fixture.h"
#include "ride/changetrack.h"
#include "ride/checktrack.h"
#include "ride/checktrigger.h"
#include "ride/disablerenders.h"

namespace ridetest {
namespace {

class OfftrackTest : public EventsTest {
protected:
    // The train stands held on a straight (its first 7 s), so the track can vanish beneath it for a
    // while without the train falling: as if it flew off on a jump. The throttle stays just above
    // zero, so that braking does not let the hold go.
    Engine* held_train() {
        Controlsdrag::Dragvalue = 0.000001f;
        Engine* e = level_on_straight();
        track_holder = world.find("Track");
        return e;
    }
    bool all_wheels_there(const Engine& e) const {
        for (const auto& w : e.Allwheels)
            if (!w) return false;
        return true;
    }
    bool any_wheel_there(const Engine& e) const {
        for (const auto& w : e.Allwheels)
            if (w) return true;
        return false;
    }
    pf::Object* track_holder = nullptr;
};

TEST_F(OfftrackTest, ATrainThatFindsTrackAgainWithinThreeSecondsRidesOn) {
    Engine* e = held_train();
    camera->Camview = 1;
    run(0.5f);
    track_holder->set_active(false);
    run(0.6f);  // the check at 1 s finds nothing
    EXPECT_TRUE(e->Isstop);
    EXPECT_FALSE(any_wheel_there(*e));
    for (const auto& joint : e->Alljoints) EXPECT_FALSE(joint);
    EXPECT_EQ(camera->Camview, 5);
    EXPECT_TRUE(e->Crashsound->is_playing());
    EXPECT_EQ(e->Crashsound->clip.get(), e->Falloftracksoundclip.get());
    track_holder->set_active(true);
    run(1);
    EXPECT_FALSE(pf::physics::layer_collision(8, 14));  // passengers no longer collide with the train
    run(2);                                             // the fail test 3 s after the loss finds track
    EXPECT_FALSE(e->Isstop);
    run(4);
    EXPECT_FALSE(e->Iscrashed);
    EXPECT_FALSE(fail_screen_shown());
}

TEST_F(OfftrackTest, ATrainLostWhileStoppedKeepsItsWheelsAndFailsThreeSecondsLater) {
    Engine* e = held_train();
    run(1.5f);
    e->Isstop = true;  // standing at a station
    track_holder->set_active(false);
    run(1);  // the check at 2 s finds nothing
    EXPECT_TRUE(all_wheels_there(*e));
    EXPECT_FALSE(e->Crashsound->is_playing());
    run(1.5f);
    EXPECT_TRUE(pf::physics::layer_collision(8, 14));
    EXPECT_FALSE(e->Iscrashed);
    run(1.2f);  // 3 s after the loss
    EXPECT_TRUE(e->Iscrashed);
    EXPECT_EQ(camera->Camview, 5);
}

TEST_F(OfftrackTest, OnlyTrackOrATrackBaseUnderTheTrainCountsAsTrack) {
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
        below->set_position({0, -0.6f, 20});
        below->add_component<pf::BoxCollider>()->set_size({4, 1, 40});
        run(1.1f);
        EXPECT_EQ(e->Isstop, !c.track) << label;
        EXPECT_EQ(all_wheels_there(*e), c.track) << label;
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
        EXPECT_GT(pf::dot(check->object().up(), pf::Vec3::up()), 0.99f);
        EXPECT_GT(check->object().position().y, 0.1f);  // above the track line
        EXPECT_EQ(static_cast<uint32_t>(check->_maskval) & pf::physics::layer_bit(8), 0u);
        EXPECT_NE(static_cast<uint32_t>(check->_maskval) & pf::physics::layer_bit(9), 0u);
    }
}

TEST_F(OfftrackTest, DisablerendersHidesTheListedMeshes) {
    pf::Object* piece = world.create_object("Piece");
    auto* mesh = piece->add_component<pf::MeshRenderer>();
    pf::Object* bare = world.create_object("Bare");
    auto* hider = world.create_object("Hider")->add_component<Disablerenders>();
    hider->Trackobjects = {piece, bare, {}};
    step();
    EXPECT_FALSE(mesh->enabled());
}

// ---- junctions ----

class JunctionTest : public EventsTest {
protected:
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
    Changetrack* j = junction(Changetrack::Directiontype::Right, {0, 1, 34});
    for (const auto& body : e->Totalrigids) body->set_velocity({0, 0, 5});
    Controlsdrag::Dragvalue = 1;
    bool armed = false;
    for (int i = 0; i < 150 && !armed; ++i) {
        step();
        armed = e->Triggerobj.get() == &j->object();
    }
    EXPECT_TRUE(armed);
    run(3);  // the lead car is well past the volume
    EXPECT_FALSE(e->Triggerobj);
    EXPECT_TRUE(through(*j));
}

TEST_F(JunctionTest, CheckTriggerArmsFromAnyObjectAndNeverDisarms) {
    Engine* e = level_on_straight();
    Changetrack* j = junction(Changetrack::Directiontype::Right);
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
