// Set-up at creation and before the first frame: cars kept and trimmed, bodies sorted by name, seats
// numbered over every car, the 7 s hold.

#include "ride_fixture.h"

namespace ridetest {
namespace {

class SetupTest : public RideTest {};

TEST_F(SetupTest, TrimmedTrailersLeaveTheListsButKeepTheirSeats) {
    build_straight(60);
    game::coaster::Shape shape;
    shape.seats = {4, 4, 4, 4, 4, 4, 4};
    shape.nooftrailers = 3;
    Engine* e = place_train({0, 0, 30}, &shape);
    ASSERT_EQ(e->_engineref.size(), 7u);
    EXPECT_EQ(e->Nooftrailers, 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(e->_engineref[i]->object().parent()->active_self(), i < 3) << "car " << i + 1;
    // Three cars of a body and four wheels each, and the two couplings of the kept trailers.
    EXPECT_EQ(e->Totalrigids.size(), 3u * 5u + 2u);
    EXPECT_EQ(e->AllBases.size(), 3u);
    EXPECT_EQ(e->Allwheels.size(), 12u);
    EXPECT_EQ(e->Alljoints.size(), 6u);  // every car's coupling is listed, kept or not
    ASSERT_EQ(e->Allpos.size(), 28u);
    EXPECT_EQ(e->Allpos.back()->name(), "Position28");
    EXPECT_EQ(e->Pointcount, 29);
}

TEST_F(SetupTest, FewerCarsThanTrailersKeepsThemAllAndNumbersSeatsInOrder) {
    build_straight(60);
    game::coaster::Shape shape;
    shape.seats = {2, 4};
    shape.nooftrailers = 5;
    Engine* e = place_train({0, 0, 30}, &shape);
    EXPECT_EQ(e->Nooftrailers, 2);
    ASSERT_EQ(e->Allpos.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e->Allpos[i]->name(), "Position" + std::to_string(i + 1));
    // The lead car's two seats come first.
    EXPECT_TRUE(e->Allpos[1]->is_child_of(e->_engineref[0]->object()));
    EXPECT_TRUE(e->Allpos[2]->is_child_of(e->_engineref[1]->object()));
}

TEST_F(SetupTest, TheStoreTemplateFollowsTheContract) {
    build_straight(60);
    Engine* e = place_train({0, 0, 30});
    ASSERT_TRUE(Engine::Obj);
    EXPECT_EQ(Engine::Obj.get(), e);
    EXPECT_EQ(e->Speed, 50);
    EXPECT_EQ(e->Maxspeed, 20);
    ASSERT_EQ(e->_engineref.size(), 5u);
    EXPECT_TRUE(e->_engineref[0]->Isengine);
    EXPECT_FALSE(e->_engineref[1]->Isengine);
    pf::Object& lead = e->AllBases[0]->object();
    EXPECT_EQ(&lead, &e->_engineref[0]->object());
    for (const char* child : {"Requirecampos", "Camview2", "Pickposition"})
        EXPECT_TRUE(lead.find_child(child)) << child;
    EXPECT_TRUE(train->find_child("Rotatecampos (1)"));
    // Every wheel rides on top of the rails, so none is a down wheel, which leaving the track takes.
    for (const auto& w : e->Allwheels) {
        EXPECT_EQ(w->object().name().find("down"), std::string::npos) << w->object().name();
        EXPECT_GT(w->position().y, 0) << w->object().name();  // above the rails' centre line
    }
    for (const auto& j : e->Alljoints) EXPECT_NE(j->object().name().find("Joint"), std::string::npos);
    EXPECT_TRUE(e->Enginesound && e->Enginesound->clip);
    EXPECT_EQ(e->Brakesoundclips.size(), 2u);
    EXPECT_EQ(e->Airsoundclips.size(), 2u);
    EXPECT_TRUE(e->_Airparticle);
    // The wheels sit in the grooves from the start.
    EXPECT_TRUE(on_rails(*e, 0.01f));
}

// A train's look is drawn parts that neither collide nor move on their own: each body of every
// coaster and of the computer train is drawn, a box body over the whole of its box and a wheel as
// wide as its ball.
TEST_F(SetupTest, EachBodyIsDrawnOverItsColliderByPartsWithoutPhysics) {
    std::vector<pf::Object*> trains;
    for (const auto& c : game::coaster::coasters()) {
        trains.push_back(world.create_template("Looks"));
        game::coaster::build_train(*trains.back(), c.shape);
    }
    trains.push_back(world.create_template("Computerlooks"));
    game::coaster::build_computer_train(*trains.back(), {});
    for (size_t t = 0; t < trains.size(); ++t)
        for (pf::RigidBody* rb : trains[t]->get_components_in_children<pf::RigidBody>(true)) {
            const pf::Object& body = rb->object();
            SCOPED_TRACE(testing::Message() << "train " << t + 1 << " " << body.name());
            pf::Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
            int parts = 0;
            for (pf::Object* part : body.children()) {
                auto* drawn = part->get_component<pf::MeshRenderer>();
                if (!drawn || part->name() != "Model") continue;
                ++parts;
                EXPECT_TRUE(part->get_components_in_children<pf::Collider>(true).empty());
                EXPECT_TRUE(part->get_components_in_children<pf::RigidBody>(true).empty());
                for (const pf::Vertex& v : drawn->resolved_mesh()->vertices) {
                    const pf::Vec3 p = body.inverse_transform_point(part->transform_point(v.position));
                    for (int axis = 0; axis < 3; ++axis) {
                        low[axis] = std::min(low[axis], p[axis]);
                        high[axis] = std::max(high[axis], p[axis]);
                    }
                }
            }
            ASSERT_GT(parts, 0);
            if (auto* box = body.get_component<pf::BoxCollider>()) {
                const pf::Vec3 from = box->center() - box->size() * 0.5f,
                               to = box->center() + box->size() * 0.5f;
                for (int axis : {0, 2}) {
                    EXPECT_LE(low[axis], from[axis] + 0.05f) << axis;
                    EXPECT_GE(high[axis], to[axis] - 0.05f) << axis;
                    EXPECT_GE(low[axis], from[axis] - 0.5f) << axis;
                    EXPECT_LE(high[axis], to[axis] + 0.5f) << axis;
                }
            } else if (auto* ball = body.get_component<pf::SphereCollider>()) {
                for (int axis : {1, 2})
                    EXPECT_NEAR(high[axis] - low[axis], 2 * ball->radius(), 0.02f) << axis;
            }
        }
}

TEST_F(SetupTest, TheTrainIsHeldForSevenSecondsWhateverTheThrottle) {
    build_straight(200);
    Engine* e = place_train({0, 0, 30});
    Controlsdrag::Dragvalue = 2;
    const pf::Vec3 start = e->Myrigidbody[0]->position();
    run(6.9f);
    EXPECT_LT(pf::distance(e->Myrigidbody[0]->position(), start), 0.01f);
    EXPECT_TRUE(e->AllBases[0]->is_kinematic());
    EXPECT_GT(e->Applyspeed, 0);  // the drive runs while held
    run(1.1f);
    EXPECT_FALSE(e->AllBases[0]->is_kinematic());
    EXPECT_GT(pf::distance(e->Myrigidbody[0]->position(), start), 0.5f);
    EXPECT_TRUE(e->Crashedpos);
    EXPECT_EQ(pf::time::target_frame_rate(), 60);
    EXPECT_EQ(e->Secondsleft, 2);
}

// A player who brakes first and pushes the throttle when the controls show at 5 s still waits for 7 s.
TEST_F(SetupTest, BrakingDoesNotCutTheStartHoldShort) {
    struct Case {
        float first, from_five;  // the throttle over the first 5 s, and from then on
    } cases[] = {{0, 2}, {-0.5f, 2}, {0, 0}, {0.000001f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.from_five);
        build_straight(200);
        Engine* e = place_train({0, 0, 30});
        const pf::Vec3 start = e->Myrigidbody[0]->position();
        Controlsdrag::Dragvalue = c.first;
        run(5);
        Controlsdrag::Dragvalue = c.from_five;
        run(1.9f);
        EXPECT_TRUE(e->AllBases[0]->is_kinematic());
        EXPECT_LT(pf::distance(e->Myrigidbody[0]->position(), start), 0.01f);
        run(0.2f);
        EXPECT_FALSE(e->AllBases[0]->is_kinematic());
        if (c.from_five > 0) {
            run(1);
            EXPECT_GT(pf::distance(e->Myrigidbody[0]->position(), start), 0.1f);
        }
        world.clear_scene();
    }
}

// The holds of the track ("Brakenow", stations) still end 0.15 s after a brake below speed 10.
TEST_F(SetupTest, BrakingLetsGoOfAHoldOfTheTrackAfterTheStartHold) {
    build_straight(200);
    Engine* e = place_train({0, 0, 30});
    Controlsdrag::Dragvalue = 2;
    run(8);
    ASSERT_GT(lead_speed(*e), 0.1f);
    ASSERT_LT(lead_speed(*e), 10);
    e->Resetcart(true);  // as the hold volume does
    Controlsdrag::Dragvalue = 0;
    run(0.1f);
    EXPECT_TRUE(e->AllBases[0]->is_kinematic());
    run(0.1f);
    for (const auto& base : e->AllBases) EXPECT_FALSE(base->is_kinematic());
}

TEST_F(SetupTest, AStoppedClockStopsTheDriveAndTheRelease) {
    build_straight(200);
    Engine* e = place_train({0, 0, 30});
    Controlsdrag::Dragvalue = 2;
    run(1);
    const float eased = e->Applyspeed;
    pf::time::set_scale(0.5f);
    run(2);
    EXPECT_EQ(e->Applyspeed, eased);  // slowed: not driven
    pf::time::set_scale(0);
    run(10);
    EXPECT_TRUE(e->AllBases[0]->is_kinematic());  // the release waits in game time
    pf::time::set_scale(1);
    run(6.5f);
    EXPECT_FALSE(e->AllBases[0]->is_kinematic());
}

}  // namespace
}  // namespace ridetest
