// The save-replay buttons say where the ride went, or why it could not be kept.

#include "level_ui/replay_saving.h"

#include <gtest/gtest.h>

#include "runtime/core/host_bridge.h"
#include "tests/support/scene_context.h"

namespace {

// The order matters: the first call has to come before a saver is set, since its text is the one
// for a host without a saver.
TEST(ReplaySaving, TheNoteSaysWhereTheRideWentOrWhyNot) {
    test_support::SceneContext context;
    auto* note = context.world.create_object("Note")->add_component<pf::Text>();
    game::save_replay(note);
    EXPECT_EQ(note->text, "No replay saved: this run keeps no recording of its rides");

    pf::host::set_ride_saver(
        [](std::string&) { return std::optional<std::string>("/data/replays/ride-1.json"); });
    game::save_replay(note);
    EXPECT_EQ(note->text, "Replay saved: /data/replays/ride-1.json");

    // A saver reports failure by returning an empty optional and leaves the reason in the string
    // passed by reference, which the note then quotes.
    pf::host::set_ride_saver([](std::string& why) {
        why = "the disk is full";
        return std::optional<std::string>();
    });
    game::save_replay(note);
    EXPECT_EQ(note->text, "No replay saved: the disk is full");
}

}  // namespace
