// Passengers: the spawn, the set-up, seats, slow and fast boarding, cheering at speed, the crash
// release and the figures that lack a seat or an animation controller.
#include "tests/camera_controls/passenger_fixture.h"

namespace ct {
namespace {

using Side = Characteranim::Side;

TEST_F(PassengerTest, APlaceholderSpawnsItsPassengerInItsPlace) {
    add_seats(1);
    open_level({{2, Side::Right, {-4, 1.5f, 12}}});
    Characteranim* p = passenger(0);
    pf::Object& figure = p->object();
    EXPECT_EQ(figure.name(), "Passenger1");
    EXPECT_EQ(figure.parent(), roster_object);
    expect_near_v(figure.position(), {-4, 1.5f, 12});
    EXPECT_EQ(p->Picknumber, 2);
    EXPECT_EQ(p->Positionside, Side::Right);
    EXPECT_EQ(p->Sittime, 4);  // the placeholder's 9 is replaced by the fresh-start time
    EXPECT_FALSE(roster_object->find_child("Passenger1")->get_component<pf::MeshRenderer>()->enabled());
}

TEST_F(PassengerTest, SetUpMakesTheFigurePassiveOnLayer14WithA3dVoiceAndASkin) {
    add_seats(1);
    open_level({{}});
    Characteranim* p = passenger(0);
    EXPECT_EQ(p->object().layer(), 14);
    ASSERT_FALSE(p->Allrigids.empty());
    for (const auto& rb : p->Allrigids) EXPECT_TRUE(rb->is_kinematic());
    ASSERT_FALSE(p->Allcolliders.empty());
    for (const auto& c : p->Allcolliders) EXPECT_FALSE(c->enabled());
    ASSERT_TRUE(p->Thisaudio);
    EXPECT_EQ(p->Thisaudio->clip.get(), scream);
    EXPECT_FALSE(p->Thisaudio->is_playing());
    EXPECT_EQ(p->Thisaudio->min_distance, 5);
    EXPECT_EQ(p->Thisaudio->max_distance, 10);
    EXPECT_EQ(p->Thisaudio->spatial_blend, 1);
    const pf::Texture* skin = p->Characterrender->drawn_material(0)->texture.get();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name().rfind("Passengershirt", 0), 0u);
}

TEST_F(PassengerTest, TheIdleCycleFiresOneOfThreeTriggersEveryTwoToFourSeconds) {
    add_seats(1);
    open_level({{}});
    Characteranim* p = passenger(0);
    pf::Animator* a = p->_Anim.get();
    ASSERT_NE(a, nullptr);
    // The first trigger is fired at set-up; the idle state then plays a gesture.
    EXPECT_NE(a->state(), "Idle");
    EXPECT_TRUE(p->is_invoking("Idleanim"));
    run(1.2f);  // boarding starts and cancels the cycle
    EXPECT_FALSE(p->is_invoking("Idleanim"));
    EXPECT_EQ(a->state(), "Walk");
}

TEST_F(PassengerTest, ThePassengerApproachesFromTheSideItIsGiven) {
    struct Case {
        Side side;
        float along_right;
    };
    const Case cases[] = {{Side::Left, -2}, {Side::Right, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along_right);
        car = world.create_object("Car", train);
        car->set_euler_angles({0, 90, 0});  // the seat's right axis is the world's -z
        engine->Allpos.clear();
        add_seats(1);
        open_level({{0, c.side}});
        Characteranim* p = passenger(0);
        p->Walktoseat(false);
        const pf::Object& seat = *p->Sitpos;
        expect_near_v(p->Leftvec, seat.position() + seat.right() * c.along_right);
        expect_near_v(p->Temp->position(), p->Leftvec);
        EXPECT_NEAR(p->Leftvec.z, seat.position().z - c.along_right, 1e-4f);
    }
}

TEST_F(PassengerTest, AFreshStartWalksForThreeSecondsStepsOnAndSitsDown) {
    add_seats(1);
    open_level({{0, Side::Left, {-4, 1.5f, 20.5f}}});
    Characteranim* p = passenger(0);
    const pf::Object& seat = *p->Sitpos;
    const pf::Vec3 start = p->object().position();
    run(1 + 1.5f);  // halfway along the 3 s walk
    const pf::Vec3 approach = p->Leftvec;
    expect_near_v(p->object().position(), (start + approach) * 0.5f, 0.05f);
    run(1.5f);
    expect_near_v(p->object().position(), approach, 0.02f);
    run(1);  // the step onto the seat is done at 4 s after the call
    expect_near_v(p->object().position(), seat.position(), 0.02f);
    EXPECT_NE(p->object().parent(), &seat);
    run(0.3f);  // parented at 4.25 s
    EXPECT_EQ(p->object().parent(), &seat);
    EXPECT_EQ(p->_Anim->integer("Animcount"), 4);
    run(0.1f);
    EXPECT_TRUE(p->OnCart);
    run(1.2f);  // 1 s after parenting it drops into the seat
    EXPECT_NEAR(p->object().position().y, seat.position().y - 0.35f, 1e-3f);
    run(0.8f);  // 2 s after parenting it is seated and starts checking the speed
    EXPECT_EQ(p->_Anim->integer("Animcount"), 5);
    EXPECT_TRUE(p->is_invoking("Checkenginespeed"));
}

TEST_F(PassengerTest, OnlyThePassengersOfTheStationCountBoard) {
    add_seats(3);
    open_level({{0}, {1}, {2}});
    run(1.1f);
    EXPECT_TRUE(passenger(0)->Temp);
    EXPECT_FALSE(passenger(1)->Temp);
    ui->Checkleveltarget = 1;
    roster->Movepassengerstocart();
    EXPECT_TRUE(passenger(1)->Temp);
    EXPECT_FALSE(passenger(2)->Temp);
}

TEST_F(PassengerTest, OnARestartThePassengersOfEveryStationBoardAtOnce) {
    UIcontrol::Savepointpos = {0, 4, 40};
    add_seats(3);
    open_level({{0}, {1}, {2}});
    EXPECT_EQ(passenger(2)->Sittime, 0.1f);
    run(0.1f + 0.21f + 0.12f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(passenger(i)->Sittime, 0.5f);
        EXPECT_TRUE(passenger(i)->OnCart);
        EXPECT_EQ(passenger(i)->object().parent(), passenger(i)->Sitpos.get());
    }
}

TEST_F(PassengerTest, SeatsGoInOrderAndAPassengerBeyondTheLastSeatNeverBoards) {
    add_seats(2);
    open_level({{0}, {0}, {0}});
    EXPECT_EQ(passenger(0)->Sitpos.get(), engine->Allpos[0].get());
    EXPECT_EQ(passenger(1)->Sitpos.get(), engine->Allpos[1].get());
    EXPECT_FALSE(passenger(2)->Sitpos);
    board_and_sit_first(2);
    EXPECT_FALSE(passenger(2)->OnCart);
    EXPECT_FALSE(passenger(2)->Temp);
    EXPECT_EQ(passenger(2)->object().parent(), roster_object);
}

TEST_F(PassengerTest, CheeringFollowsTheSpeedThreshold) {
    struct Case {
        float speed;
        double low, high;  // the share of one-second checks that start cheering
    };
    // The threshold is a whole number from 10 to 19.
    const Case cases[] = {{15, 0.45, 0.55}, {9, 0, 0}, {19.5f, 1, 1}, {12, 0.15, 0.25}};
    add_seats(1);
    open_level({{}});
    Characteranim* p = passenger(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        engine->Enginespeed = c.speed;
        int cheers = 0;
        const int checks = 2000;
        for (int i = 0; i < checks; ++i) {
            p->Checkenginespeed();
            if (p->is_invoking("Makesomejoy")) ++cheers;
            p->cancel_invoke("Makesomejoy");
        }
        const double share = static_cast<double>(cheers) / checks;
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

TEST_F(PassengerTest, ASeatedPassengerCheersAndScreamsWhileTheTrainIsFast) {
    add_seats(1);
    open_level({{}});
    board_and_sit();
    Characteranim* p = passenger(0);
    engine->Enginespeed = 25;
    // Parented at 5.25 s, seated at 7.25 s, first check at 9.25 s, cheering 2..4 s after it.
    run(3.73f);
    EXPECT_FALSE(p->is_invoking("Makesomejoy"));
    run(0.1f);  // the first check found the train fast: it stops checking and cheers soon
    EXPECT_TRUE(p->is_invoking("Makesomejoy"));
    EXPECT_FALSE(p->is_invoking("Checkenginespeed"));
    run(1.87f);
    EXPECT_EQ(p->_Anim->integer("Animcount"), 5);
    run(2.15f);
    EXPECT_EQ(p->_Anim->integer("Animcount"), 6);
    EXPECT_EQ(p->_Anim->state(), "Cheer");
    EXPECT_TRUE(p->Thisaudio->is_playing());
    EXPECT_EQ(p->Thisaudio->clip.get(), scream);
    run(7.1f);  // back to resting within 4..7 s
    EXPECT_NE(p->_Anim->integer("Animcount"), 6);
}

TEST_F(PassengerTest, TheCrashKeepsAScreamAndOtherwisePlaysACrashSound) {
    struct Case {
        bool screaming;
        const char* expected;
    };
    const Case cases[] = {{true, "Passengerscream"}, {false, "Passengercrash"}};
    add_seats(2);
    open_level({{}, {}});
    board_and_sit();
    passenger(0)->Thisaudio->play();
    roster->Allpassengerscrashed();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].expected);
        const Characteranim* p = passenger(i);
        EXPECT_TRUE(p->Thisaudio->is_playing());
        EXPECT_EQ(p->Thisaudio->clip->name(), cases[i].expected);
    }
}

TEST_F(PassengerTest, TheCrashReleasesSeatedPassengersAsLooseBodiesOnce) {
    add_seats(2);
    open_level({{0}, {1}});
    board_and_sit_first(1);
    Characteranim* seated = passenger(0);
    Characteranim* waiting = passenger(1);
    roster->Allpassengerscrashed();
    EXPECT_TRUE(roster->Iscrashed);
    for (const auto& rb : seated->Allrigids) {
        EXPECT_FALSE(rb->is_kinematic());
        EXPECT_TRUE(rb->interpolate());
    }
    for (const auto& c : seated->Allcolliders) EXPECT_TRUE(c->enabled());
    for (const auto& rb : waiting->Allrigids) EXPECT_TRUE(rb->is_kinematic());  // not on the cart: stays
    step();
    EXPECT_EQ(seated->object().get_component<pf::Animator>(), nullptr);
    EXPECT_EQ(seated->object().parent(), seated->Sitpos.get());
    run(2.05f);
    EXPECT_EQ(seated->object().parent(), nullptr);  // detached and pushed 2 s later

    // A second report in the same level releases nobody, not even one who sat down since.
    waiting->OnCart = true;
    roster->Allpassengerscrashed();
    for (const auto& rb : waiting->Allrigids) EXPECT_TRUE(rb->is_kinematic());
}

// Seated, a figure moves with its car; let go in the crash, its loose bodies keep that motion and fly
// on when the car stops. A figure whose seat is on no body starts from rest.
TEST_F(PassengerTest, ReleasedPassengersFlyOnWithTheMotionOfTheirCar) {
    add_seats(1);
    pf::Object* bench = world.create_object("Bench");
    bench->set_position({4, 1, 20});
    pf::Object* still_seat = world.create_object("Seat", bench);
    still_seat->set_local_position({0, 0.5f, 0});
    engine->Allpos.emplace_back(still_seat);
    open_level({{0}, {0, Characteranim::Side::Right}});
    board_and_sit();
    auto* car_body = car->add_component<pf::RigidBody>();
    car_body->set_use_gravity(false);
    car_body->set_velocity({0, 0, 15});
    step(5);
    roster->Allpassengerscrashed();
    car_body->set_velocity({});  // the car stops dead
    step();
    struct Case {
        const char* name;
        int passenger;
        float speed;
    } cases[] = {{"on the moving car", 0, 15}, {"on a seat of no body", 1, 0}};
    for (const Case& c : cases) {
        const pf::RigidBody& body = *passenger(c.passenger)->Allrigids.front();
        EXPECT_NEAR(body.velocity().z, c.speed, 0.05f) << c.name;
    }
    const pf::Vec3 seat_at = passenger(0)->Sitpos->position();
    run(0.5f);
    EXPECT_GT(passenger(0)->Allrigids.front()->position().z - seat_at.z, 6) << "thrown on ahead of its seat";
}

TEST_F(PassengerTest, APassengerWithoutAnAnimationControllerSitsButNeverCheersNorDetaches) {
    add_seats(1);
    open_level({{}});
    Characteranim* p = passenger(0);
    world.destroy(p->_Anim.get());
    board_and_sit();
    const pf::Object& seat = *p->Sitpos;
    EXPECT_EQ(p->object().parent(), &seat);
    expect_near_v(p->object().position(), seat.position(), 0.02f);  // no drop into the seat
    engine->Enginespeed = 25;
    run(6);
    EXPECT_FALSE(p->is_invoking("Checkenginespeed"));
    EXPECT_FALSE(p->is_invoking("Makesomejoy"));
    roster->Allpassengerscrashed();
    for (const auto& rb : p->Allrigids) EXPECT_FALSE(rb->is_kinematic());
    run(3);
    EXPECT_EQ(p->object().parent(), &seat);
}

TEST_F(PassengerTest, APassengerThatDoesNotWalkStaysStanding) {
    add_seats(1);
    open_level({{}});
    Characteranim* p = passenger(0);
    p->Iswalk = false;
    const pf::Vec3 start = p->object().position();
    run(7);
    EXPECT_TRUE(p->Temp);  // the approach point is still worked out
    EXPECT_FALSE(p->OnCart);
    expect_near_v(p->object().position(), start);
}

}  // namespace
}  // namespace ct
