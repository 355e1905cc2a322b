// The ride readout: what it shows for a reading, and its switch on the settings page, saved in the
// store across a restart.

#include "level_ui/ride_readout.h"

#include <gtest/gtest.h>

#include "menus/ride_readout_switch.h"
#include "menus/saved_progress.h"
#include "platform/store.h"
#include "tests/support/files.h"
#include "tests/support/scene_context.h"

namespace {

game::Ridereading reading(float speed, float side, float up, float forward) {
    return {0, speed, {side, up, forward}};
}

TEST(RideReadoutFace, ShowsSpeedPullAndASidewaysBarThatWarns) {
    const pf::Color calm{0.3f, 0.85f, 0.35f, 1}, warning{1, 0.7f, 0.1f, 1}, danger{0.95f, 0.15f, 0.1f, 1};
    const struct {
        game::Ridereading r;
        const char* speed;
        const char* pull;
        float bar;
        pf::Color color;
    } cases[] = {
        {reading(0, 0, 1, 0), "0 m/s", "side 0.0 g   up 1.0 g   fwd 0.0 g", 0, calm},
        {reading(20.4f, 1.16f, 1, -0.1f), "20 m/s", "side 1.2 g   up 1.0 g   fwd -0.1 g", 1.16f / 2.5f, calm},
        {reading(24, -1.6f, 0.9f, 0), "24 m/s", "side 1.6 g   up 0.9 g   fwd 0.0 g", 1.6f / 2.5f, warning},
        {reading(27, 2.3f, 1.1f, 0), "27 m/s", "side 2.3 g   up 1.1 g   fwd 0.0 g", 2.3f / 2.5f, danger},
        {reading(40, 3.4f, 1.8f, 0.9f), "40 m/s", "side 3.4 g   up 1.8 g   fwd 0.9 g", 1, danger},
    };
    for (const auto& c : cases) {
        game::Readoutface face = game::readout_face(c.r);
        EXPECT_EQ(face.speed, c.speed);
        EXPECT_EQ(face.pull, c.pull);
        EXPECT_NEAR(face.bar_fraction, c.bar, 1e-5f) << c.pull;
        EXPECT_EQ(face.bar_color, c.color) << c.pull;
    }
}

// The readout is off in a new store; the switch turns it on, the HUD shows it after a restart on the
// same store file, and the switch turns it off again.
TEST(RideReadoutSwitchTest, TheSwitchIsSavedAndTheHudFollowsIt) {
    test_support::TempDir dir;
    const auto path = dir / "progress.db";
    auto hud_shows_readout = [&] {
        test_support::SceneContext context;
        pf::use_saved_progress(pf::Store(path));
        pf::Object* readout = context.world.create_object("Ridereadout");
        readout->add_component<RideReadout>();
        context.step();
        return readout->active_self();
    };
    auto flip_switch = [&] {
        test_support::SceneContext context;
        pf::use_saved_progress(pf::Store(path));
        pf::Object* button = context.world.create_object("Readout");
        auto* sw = button->add_component<RideReadoutSwitch>();
        sw->state_text = context.world.create_object("State", button)->add_component<pf::Text>();
        context.step();
        const std::string before = sw->state_text->text;
        sw->switch_readout();
        return before + " -> " + sw->state_text->text;
    };
    EXPECT_FALSE(hud_shows_readout());
    EXPECT_EQ(flip_switch(), "OFF -> ON");
    EXPECT_TRUE(hud_shows_readout());
    EXPECT_EQ(flip_switch(), "ON -> OFF");
    EXPECT_FALSE(hud_shows_readout());
}

}  // namespace
