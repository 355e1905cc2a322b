// The touch lever: grabbed by a touch on its named collider, moved by the touch's travel in pixels.

#include "camera_controls/newcontrols.h"

#include "controls_fixture.h"

namespace ct {
namespace {

using Phase = pf::input::TouchPhase;

// Drives the lever control through queued touches, with one grab collider for each direction on
// the layer the control camera sees. The tests add a control to the shared lever object, queue a
// touch, step a frame so that it is read, and then look at where the lever stands.
class NewcontrolsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        add_box("Horizontal", {0, 0, 0}, {1, 1, 0.2f});
        add_box("Vertical", {2, 0, 0}, {1, 1, 0.2f});
        lever = world.create_object("Lever");
    }

    // The lever object outlives the controls, so it is put back inside both ranges before each new
    // one.
    Newcontrols* add_lever(int count) {
        lever->set_position({3, -1.5f, 0});
        auto* n = world.create_object("Levercontrol")->add_component<Newcontrols>();
        n->Count = count;
        n->Lever = lever;
        n->cam = cam;
        return n;
    }
    static pf::Vec2 grab_point(int count) { return count ? pixel(2, 0) : pixel(0, 0); }
    void touch(Phase phase, pf::Vec2 at) { input().queue(pf::InputState::TouchEvent{1, phase, at}); }

    pf::Object* lever = nullptr;
};

TEST_F(NewcontrolsTest, LeverMovesByTheTouchTravelBetweenItsBounds) {
    struct Case {
        int count;
        pf::Vec2 travel;
        pf::Vec3 lever_at;
    };
    // The travel in pixels is itself the expected coordinate, held to 2.5..4 in x for count 0 and
    // to -2..-1 in y for count 1: a travel of 3 gives x 3, 100 gives 4 and -12 gives 2.5.
    const Case cases[] = {
        {0, {3, 0}, {3, -1.5f, 0}},       {0, {100, 7}, {4, -1.5f, 0}}, {0, {-12, 0}, {2.5f, -1.5f, 0}},
        {1, {0, -1.25f}, {3, -1.25f, 0}}, {1, {5, 40}, {3, -1, 0}},     {1, {0, -40}, {3, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "count " << c.count << " travel " << c.travel.x << "," << c.travel.y);
        Newcontrols* n = add_lever(c.count);
        pf::Vec2 at = grab_point(c.count);
        touch(Phase::Began, at);
        step();
        ASSERT_TRUE(n->Ishold);
        touch(Phase::Moved, at + c.travel);
        step();
        EXPECT_EQ(lever->position(), c.lever_at);
        touch(Phase::Ended, at + c.travel);
        step();
        EXPECT_FALSE(n->Ishold);
        world.destroy_immediately(&n->object());
    }
}

TEST_F(NewcontrolsTest, TheVerticalLeverFollowsAStationaryTouchTheHorizontalOneDoesNot) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        Newcontrols* n = add_lever(count);
        touch(Phase::Began, grab_point(count));
        step();
        step();  // the touch stands still
        // Zero travel lies above the vertical range, so y ends at the bound -1. A horizontal lever
        // moved by zero travel would go to 2.5, so staying at 3 shows it was not moved.
        pf::Vec3 expected = count ? pf::Vec3{3, -1, 0} : pf::Vec3{3, -1.5f, 0};
        EXPECT_EQ(lever->position(), expected);
        touch(Phase::Ended, grab_point(count));
        step();
        world.destroy_immediately(&n->object());
    }
}

TEST_F(NewcontrolsTest, ATouchBeganOnAnotherObjectLetsGoAndMovesNothing) {
    Newcontrols* n = add_lever(0);
    // Held beforehand, so the final false can only come from the touch on the other collider.
    n->Ishold = true;
    touch(Phase::Began, pixel(4, -3));  // on the throttle plate
    step();
    touch(Phase::Moved, pixel(4.5f, -3));
    step();
    EXPECT_FALSE(n->Ishold);
    EXPECT_EQ(lever->position(), (pf::Vec3{3, -1.5f, 0}));
}

}  // namespace
}  // namespace ct
