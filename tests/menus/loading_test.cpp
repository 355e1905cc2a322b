#include <gtest/gtest.h>

#include "menus/loading_new.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

class Loading : public test_support::SceneTest {
protected:
    void SetUp() override {
        world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        flow.set_build_list({"Loading", "Target"});
        flow.register_scene("Target",
                            [](pf::Object& holder) { holder.world().create_object("Arrived", &holder); });
        LoadingNew::Levelname = "Target";
    }
    pf::SceneFlow& flow = world.system<pf::SceneFlow>();
};

TEST_F(Loading, TheLoadingSceneOpensTheSceneNamedByLevelname) {
    ASSERT_TRUE(flow.load_now("Loading"));
    ASSERT_TRUE(LoadingNew::Obj);
    EXPECT_EQ(pf::scene::active().name, "Loading");
    step(5);  // Loadnow runs on the next frame; the load itself takes a frame or two more
    EXPECT_EQ(pf::scene::active().name, "Target");
    EXPECT_NE(world.find("Arrived"), nullptr);
    EXPECT_FALSE(LoadingNew::Obj);               // the loading scene is gone
    EXPECT_EQ(LoadingNew::Levelname, "Target");  // and the name stays for the next change
}

TEST_F(Loading, TheTextCountsItsDotsEveryQuarterSecond) {
    LoadingNew::Levelname = "Nowhere";  // not in the build list: the loading screen stays
    ASSERT_TRUE(flow.load_now("Loading"));
    pf::Text* text = world.find("Canvas/Loadingtext")->get_component<pf::Text>();
    std::vector<std::string> seen;
    for (int i = 0; i < 64; ++i) {  // just over a second
        if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
        step();
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading.", "Loading.."}));
}

}  // namespace
