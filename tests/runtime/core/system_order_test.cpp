/*
 * Checks that systems run in the order of their declared places, whatever order they were created
 * in. Each JournalSystem writes its label and the hook's name to a shared journal; a test adds
 * some through the add helper, steps one frame and compares the lines. Further cases add a system
 * in the middle of a walk and let two systems claim the same place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"
#include "tests/support/recorder.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

using test::Journal;
using Lines = std::vector<std::string>;

// A system that writes every frame hook it receives into a journal. Each N is a type of its own, so
// that one world can hold several.
template <int N>
class JournalSystem : public System {
public:
    JournalSystem(SystemOrder order, std::string label, Journal& journal)
        : System(order), label_(std::move(label)), journal_(journal) {}
    // Because the note comes first, "maker.begin" is already in the journal when the callback
    // creates a system that may write its own line.
    std::function<void()> on_begin;  // runs inside on_frame_begin, after the note

    void on_frame_begin() override {
        journal_.add(label_, "begin");
        if (on_begin) on_begin();
    }
    void on_physics_step(float) override { journal_.add(label_, "physics"); }
    void on_animate(float, float) override { journal_.add(label_, "animate"); }
    void on_render() override { journal_.add(label_, "render"); }
    void on_frame_end() override { journal_.add(label_, "end"); }

private:
    std::string label_;
    Journal& journal_;
};

template <int N>
JournalSystem<N>& add(World& w, SystemOrder order, std::string label, Journal& j) {
    auto owned = std::make_unique<JournalSystem<N>>(order, std::move(label), j);
    // The reference is taken before ownership moves into the world; the pointer is empty after the
    // move.
    JournalSystem<N>& ref = *owned;
    w.add_system(std::move(owned), typeid(JournalSystem<N>));
    return ref;
}

TEST(SystemOrder, EveryCreationOrderGivesTheDeclaredFrameOrder) {
    // Three systems at three places; each of the six creation orders must give the same frame.
    const Lines expected = {"input.begin",   "sound.begin",   "scene.begin",   "input.physics",
                            "sound.physics", "scene.physics", "input.animate", "sound.animate",
                            "scene.animate", "input.render",  "sound.render",  "scene.render",
                            "input.end",     "sound.end",     "scene.end"};
    // Has to start sorted: next_permutation returns false once it wraps round to the sorted order,
    // so any other start would miss some of the six.
    std::array<int, 3> creation = {0, 1, 2};
    do {
        test_support::SceneContext context(test_support::k_step);  // a fresh world for each case
        World& w = context.world;
        Journal j;
        for (int which : creation) {
            if (which == 0) add<0>(w, SystemOrder::Input, "input", j);
            if (which == 1) add<1>(w, SystemOrder::Sound, "sound", j);
            if (which == 2) add<2>(w, SystemOrder::SceneFlow, "scene", j);
        }
        context.step();
        EXPECT_EQ(j.lines, expected) << "created in the order " << creation[0] << creation[1] << creation[2];
    } while (std::next_permutation(creation.begin(), creation.end()));
}

TEST(SystemOrder, ASystemCreatedInAHookRunsInThatWalkOnlyIfItsPlaceIsStillAhead) {
    struct Case {
        SystemOrder place_of_new;
        Lines first_frame;
    };
    // The maker sits at the Physics place. SceneFlow comes later, so the walk under way still
    // reaches the new system. Input has already been passed, so the new system misses begin and
    // first runs in the physics walk, there ahead of the maker.
    const Case cases[] = {
        {SystemOrder::SceneFlow, {"maker.begin", "new.begin", "maker.physics", "new.physics"}},
        {SystemOrder::Input, {"maker.begin", "new.physics", "maker.physics"}},
    };
    for (const Case& c : cases) {
        test_support::SceneContext context(test_support::k_step);  // a fresh world for each case
        World& w = context.world;
        Journal j;
        auto& maker = add<0>(w, SystemOrder::Physics, "maker", j);
        bool made = false;
        maker.on_begin = [&] {
            if (!made) add<1>(w, c.place_of_new, "new", j);
            made = true;
        };
        context.step();
        // Only the opening lines matter here; the rest of the frame is cut off before comparing.
        Lines first(j.lines.begin(), j.lines.begin() + static_cast<long>(c.first_frame.size()));
        EXPECT_EQ(first, c.first_frame) << "new system at place " << static_cast<int>(c.place_of_new);
    }
}

TEST(SystemOrder, ASecondSystemForATakenPlaceIsReportedAndNeverRuns) {
    test_support::SceneContext context(test_support::k_step);
    World& w = context.world;
    Journal j;
    add<0>(w, SystemOrder::Tweens, "first", j);
    auto& second = add<1>(w, SystemOrder::Tweens, "second", j);
    // Read before the step, so the error must come from adding the system and not from running it.
    std::vector<std::string> errors = context.log_capture().lines_at(LogLevel::Error);
    context.step();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("JournalSystem<1>"), std::string::npos) << errors[0];
    // Searching backwards from position 0 can match only at the start, so this counts the lines
    // that begin with the second system's label.
    EXPECT_EQ(std::count_if(j.lines.begin(), j.lines.end(),
                            [](const std::string& l) { return l.rfind("second.", 0) == 0; }),
              0);
    EXPECT_EQ(w.find_system<JournalSystem<1>>(), &second);  // still owned and found
}

}  // namespace
}  // namespace pf
