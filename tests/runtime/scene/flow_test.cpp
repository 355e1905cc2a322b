/*
 * Drives scene changes through the scene functions and checks which root objects remain, what is
 * active and what the listener heard. The fixture writes the scene files, sets the build list,
 * adds the listener and then loads Menupage, so a test starts with Menu and Keeper as roots. Later
 * requests take effect inside step(), and Keeper outlives loads because it is marked persistent.
 * Refused requests are judged by the log and an unchanged scene.
 */
#include "platform/scene.h"
#include "platform/time.h"
#include "scene_fixture.h"

namespace pf::test {
namespace {

struct Flow : SceneTest {
    SceneFlow& flow = world.system<SceneFlow>();
    std::vector<std::string> loaded;

    Flow() {
        write("scenes/Menupage.json",
              R"({"objects": [{"name": "Menu"}, {"name": "Keeper", "persistent": true}]})");
        write("scenes/Theme1.json", R"({"objects": [{"name": "Track"}, {"name": "Train"}]})");
        write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nosuch"}]}]})");
        // Lies outside the scenes folder and does exist, so a name like ../secret would find it if
        // paths were let through.
        write("secret.json", R"({"objects": [{"name": "Secret"}]})");
        flow.set_build_list({"Startup", "Menupage", "Theme1", "Broken"});
        // Added before the first load, so the record opens with Menupage#1, its place in the list
        // counted from 0.
        scene::add_loaded_listener([this](const scene::SceneInfo& s, scene::LoadMode) {
            loaded.push_back(s.name + "#" + std::to_string(s.build_index));
        });
        flow.load_now("Menupage");
    }
    std::vector<std::string> root_names() const {
        std::vector<std::string> out;
        for (Object* r : world.roots()) out.push_back(r->name());
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(Flow, LoadReplacesTheSceneAtTheEndOfTheFrameKeepingSurvivors) {
    Object* kept_by_code = world.create_object("Music");
    scene::keep_across_loads(*kept_by_code);
    // A frozen clock must not hold up the load, and the new scene starts again at scale 1.
    time::set_scale(0);
    scene::load(2);
    EXPECT_EQ(root_names(), (Names{"Menu", "Keeper", "Music"}));  // nothing happens before the frame ends
    step();
    EXPECT_EQ(root_names(), (Names{"Keeper", "Music", "Track", "Train"}));
    EXPECT_EQ(scene::active().name, "Theme1");
    EXPECT_EQ(time::scale(), 1);
    EXPECT_EQ(loaded, (Names{"Menupage#1", "Theme1#2"}));
}

TEST_F(Flow, AsyncLoadReportsProgressOverFrames) {
    auto progress = scene::load_async("Theme1");
    EXPECT_EQ(progress->progress, 0);
    // The load takes two steps: the first reaches 0.9 with the old scene still active, the second
    // swaps scenes and ends at 1.
    step();
    EXPECT_FLOAT_EQ(progress->progress, 0.9f);
    EXPECT_FALSE(progress->done);
    EXPECT_EQ(scene::active().name, "Menupage");
    step();
    EXPECT_TRUE(progress->done);
    EXPECT_FALSE(progress->failed);
    EXPECT_EQ(progress->progress, 1);
    EXPECT_EQ(scene::active().name, "Theme1");
    EXPECT_EQ(loaded.back(), "Theme1#2");
}

TEST_F(Flow, RefusedNamesLeaveTheSceneAndLog) {
    struct Case {
        const char* name;
        const char* logs;
    };
    const Case cases[] = {
        {"Nosuch", "not in the build list"},
        {"../secret", "not in the build list"},
        {"scenes/Theme1", "not in the build list"},
        {"/etc/passwd", "not in the build list"},
        {"Startup", "cannot read"},  // listed, but no file and no builder
        {"Broken", "unknown component type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        auto progress = scene::load_async(c.name);
        // Two steps, as an accepted async load needs that many to finish.
        step();
        step();
        EXPECT_TRUE(progress->failed);
        EXPECT_TRUE(logged(c.logs));
        EXPECT_EQ(root_names(), (Names{"Menu", "Keeper"}));
        EXPECT_EQ(scene::active().name, "Menupage");
    }
    scene::load(17);
    step();
    EXPECT_TRUE(logged("no scene has build index 17"));
    EXPECT_EQ(loaded, (Names{"Menupage#1"}));
}

TEST_F(Flow, BuildListRefusesNamesThatAreNotPlain) {
    EXPECT_FALSE(flow.set_build_list({"Menupage", "../etc"}));
    EXPECT_FALSE(flow.set_build_list({"a/b"}));
    // The four names from the fixture are still there: one bad name refuses the whole list, even
    // with Menupage in it.
    EXPECT_EQ(flow.build_list().size(), 4u);
}

TEST_F(Flow, ScenesOfTheBuildListMayShareAFileButNeverLeaveTheFolder) {
    EXPECT_TRUE(flow.set_scene_file("Startup", "Theme1"));
    EXPECT_FALSE(flow.set_scene_file("Broken", "../secret"));
    scene::load("Startup");
    step();
    EXPECT_EQ(root_names(), (Names{"Keeper", "Track", "Train"}));
    EXPECT_EQ(loaded.back(), "Startup#0");  // known by its own name and index
}

TEST_F(Flow, ScenesBuiltInCodeLoadLikeFiles) {
    // Startup has no file, so this builder supplies the objects; what it puts under the holder
    // ends up as a root.
    flow.register_scene("Startup", [](Object& holder) { create_object("Controller", &holder); });
    scene::load(0);
    step();
    EXPECT_EQ(root_names(), (Names{"Keeper", "Controller"}));
    EXPECT_EQ(loaded.back(), "Startup#0");
}

}  // namespace
}  // namespace pf::test
