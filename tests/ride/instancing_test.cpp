// Building the chosen level in a theme scene: the level content and its sky picked by the selection,
// the chosen coaster at the spawn marker or at the save point, templates placed by markers, and the
// levels of the shipped theme scenes.

#include <algorithm>
#include <set>

#include "content/content.h"
#include "content/levels/level_builder.h"
#include "level_ui/uicontrol.h"
#include "menus/menupage.h"
#include "platform/render.h"
#include "ride/instanceplayer.h"
#include "ride/level_instancing.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

constexpr int k_contents = 3;

// The spawn marker of level content `n` stands at (0, 0, 20 + 10 n).
pf::Vec3 spawn_of(int n) { return {0, 0, 20.0f + 10.0f * static_cast<float>(n)}; }

class InstancingTest : public RideTest {
protected:
    void SetUp() override {
        Menupage::Levelselected = 7;
        Menupage::Engineselected = 0;
        auto* prop = world.create_template("Prop");
        prop->set_position({5, 0, 7});
        prop->set_euler_angles({0, 45, 0});
        pf::resources().add_template(*prop);
        auto& flow = world.system<pf::SceneFlow>();
        flow.set_build_list({"Theme1"});
        flow.register_scene("Theme1", [this](pf::Object& holder) { build_theme(holder); });
    }

    // Three level contents, switched off, each a straight with a spawn marker and a marker placing
    // "Prop"; the skies are picked through `levelnumber`.
    void build_theme(pf::Object& holder) {
        pf::Object* manager = world.create_object("Levelmanager", &holder);
        auto* enable = manager->add_component<Enablelevel>();
        auto* sky = manager->add_component<Enableskybox>();
        for (const char* name : {"sky_theme1", "sky_theme2", "sky_theme3"})
            sky->Skyboxmaterials.emplace_back(pf::resources().find<pf::Material>(name));
        sky->Levelnumber = levelnumber;
        pf::Object* levels = world.create_object("Levels", &holder);
        for (int n = 0; n < k_contents; ++n) {
            pf::Object* content = world.create_object("Level" + std::to_string(n + 1), levels);
            content->set_active(false);
            pf::Object* track = world.create_object("Track", content);
            game::track::Layout straight;
            straight.segments = {{game::track::SegmentKind::Straight, 200}};
            game::track::build_track(*track, straight);
            pf::Object* spawn = world.create_object("Spawn", content);
            spawn->set_position(spawn_of(n));
            spawn->add_component<Instanceplayer>();
            spawn->add_component<pf::MeshRenderer>();
            pf::Object* marker = world.create_object("Propmarker", content);
            marker->set_position({-3, 0, 12});
            marker->add_component<Instancelevel>()->Leveltemplate =
                pf::resources().find<pf::TemplateAsset>("Prop");
            enable->Alllevels.emplace_back(content);
        }
    }

    void open() {
        ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Theme1"));
        step();
    }

    int active_content() const {
        int found = -1;
        for (int n = 0; n < k_contents; ++n)
            if (world.find("Levels/Level" + std::to_string(n + 1))) {
                if (found >= 0) return -2;  // more than one
                found = n;
            }
        return found;
    }

    int props() const {
        int count = 0;
        for (pf::Object* root : world.roots()) count += root->name() == "Prop";
        return count;
    }

    std::vector<int> levelnumber = {2, 0, 1};
};

// The selection's index picks the content and, through `Levelnumber`, its sky; an index outside the
// lists is logged and the first entry is taken. Only the switched-on content's markers run.
TEST_F(InstancingTest, TheChosenLevelContentOpensWithItsSky) {
    struct Case {
        int level_index;
        std::vector<int> levelnumber;
        int content;
        const char* sky;
        bool warned;
    } cases[] = {
        {0, {2, 0, 1}, 0, "sky_theme3", false}, {2, {2, 0, 1}, 2, "sky_theme2", false},
        {1, {2, 0, 1}, 1, "sky_theme1", false}, {3, {2, 0, 1}, 0, "sky_theme3", true},
        {-1, {2, 0, 1}, 0, "sky_theme3", true}, {1, {2, 7, 1}, 1, "sky_theme1", true},
        {2, {1, 0}, 2, "sky_theme2", true},
    };
    for (const Case& c : cases) {
        const std::string label = "index " + std::to_string(c.level_index);
        Menupage::LevelIndex = c.level_index;
        levelnumber = c.levelnumber;
        clear_log();
        open();
        EXPECT_EQ(active_content(), c.content) << label;
        EXPECT_EQ(props(), 1) << label;
        ASSERT_TRUE(Engine::Obj) << label;
        EXPECT_LT(pf::distance(Engine::Obj->object().position(), spawn_of(c.content)), 1e-4f) << label;
        ASSERT_TRUE(pf::render::sky()) << label;
        EXPECT_EQ(pf::render::sky()->name(), c.sky) << label;
        EXPECT_EQ(logged_count("selectd level 7 _ " + std::to_string(c.level_index)), 1) << label;
        EXPECT_EQ(logged_count("Level 7"), 1) << label;
        EXPECT_EQ(!log_capture().lines_at(pf::LogLevel::Warning).empty(), c.warned) << label;
    }
}

// "Mainengine" followed by the coaster index + 1; an index with no coaster takes the first one.
TEST_F(InstancingTest, TheSelectedCoasterIsInstanced) {
    pf::resources().register_template("Mainengine15", [](pf::Object& root) {
        game::coaster::Shape two_cars;
        two_cars.seats = {4, 4};
        game::coaster::build_train(root, two_cars);
    });
    Menupage::LevelIndex = 0;
    struct Case {
        int engine_selected;
        const char* coaster;
        size_t cars;
        bool warned;
    } cases[] = {{0, "Mainengine1", 5, false},
                 {14, "Mainengine15", 2, false},
                 {15, "Mainengine1", 5, true},
                 {-1, "Mainengine1", 5, true}};
    for (const Case& c : cases) {
        Menupage::Engineselected = c.engine_selected;
        clear_log();
        open();
        ASSERT_TRUE(Engine::Obj) << c.engine_selected;
        EXPECT_EQ(Engine::Obj->object().name(), c.coaster) << c.engine_selected;
        EXPECT_EQ(Engine::Obj->_engineref.size(), c.cars) << c.engine_selected;
        EXPECT_EQ(Engine::Obj->object().parent(), nullptr) << c.engine_selected;
        EXPECT_EQ(!log_capture().lines_at(pf::LogLevel::Warning).empty(), c.warned) << c.engine_selected;
    }
}

// Each reload places the train at the save point the statics hold, or at the spawn marker when there
// is none: after the save point is cleared, and when it lies exactly at the origin. The marker's own
// mesh is hidden.
TEST_F(InstancingTest, TheTrainStartsAtTheSavePointOrAtTheMarker) {
    Menupage::LevelIndex = 1;
    struct Case {
        const char* name;
        pf::Vec3 save_position, save_rotation;
        pf::Vec3 position, rotation;
    } cases[] = {
        {"no save point", {}, {}, spawn_of(1), {}},
        {"retry after a save point", {0, 0, 120}, {0, 90, 0}, {0, 0, 120}, {0, 90, 0}},
        {"retry after it was cleared", {}, {}, spawn_of(1), {}},
        {"a save point at the origin", {}, {0, 90, 0}, spawn_of(1), {}},
    };
    for (const Case& c : cases) {
        UIcontrol::Savepointpos = c.save_position;
        UIcontrol::Savepointrot = c.save_rotation;
        open();
        ASSERT_TRUE(Engine::Obj) << c.name;
        const pf::Object& root = Engine::Obj->object();
        EXPECT_LT(pf::distance(root.position(), c.position), 1e-4f) << c.name;
        EXPECT_LT(pf::angle(root.rotation(), pf::Quat::euler(c.rotation)), 0.01f) << c.name;
        const pf::Object* spawn = world.find("Levels/Level2/Spawn");
        ASSERT_TRUE(spawn) << c.name;
        EXPECT_FALSE(spawn->get_component<pf::MeshRenderer>()->enabled()) << c.name;
    }
}

// A marker places its template where the template itself stands or where the marker stands, as a
// top-level object or as the marker's child (keeping the world placement either way).
TEST_F(InstancingTest, AMarkerPlacesItsTemplate) {
    struct Case {
        bool its_pos, make_parent;
        pf::Vec3 position, euler;
    } cases[] = {{false, false, {-3, 1, 12}, {0, 90, 0}},
                 {true, false, {5, 0, 7}, {0, 45, 0}},
                 {false, true, {-3, 1, 12}, {0, 90, 0}},
                 {true, true, {5, 0, 7}, {0, 45, 0}}};
    for (const Case& c : cases) {
        const std::string label = std::string(c.its_pos ? "its own place" : "the marker's place") +
                                  (c.make_parent ? ", parented" : "");
        clear_log();
        pf::Object* marker = world.create_object("Marker");
        marker->set_active(false);
        marker->set_position({-3, 1, 12});
        marker->set_euler_angles({0, 90, 0});
        auto* r = marker->add_component<pf::MeshRenderer>();
        auto* place = marker->add_component<Instancelevel>();
        place->Leveltemplate = pf::resources().find<pf::TemplateAsset>("Prop");
        place->ItsPos = c.its_pos;
        place->Makeparent = c.make_parent;
        marker->set_active(true);
        pf::Object* prop = c.make_parent ? marker->find_child("Prop") : world.find("Prop");
        ASSERT_TRUE(prop) << label;
        EXPECT_EQ(prop->parent(), c.make_parent ? marker : nullptr) << label;
        EXPECT_LT(pf::distance(prop->position(), c.position), 1e-4f) << label;
        EXPECT_LT(pf::angle(prop->rotation(), pf::Quat::euler(c.euler)), 0.01f) << label;
        EXPECT_FALSE(r->enabled()) << label;
        EXPECT_TRUE(logged("  Asddd  Prop")) << label;
        world.destroy_immediately(marker);
        if (pf::Object* left = world.find("Prop")) world.destroy_immediately(left);
    }
}

// Every level button of every theme opens a level of its own: the level content that the button's
// index names is switched on (a generated one is built, that one alone), the train stands at its spawn
// marker, the HUD's tables give the level as many stations as the content holds and a time limit, and the
// theme's sky is set.
TEST_F(RideTest, EveryLevelOfTheShippedThemeScenesOpensItsOwnContent) {
    game::register_content(world, RIDE_CONTENT_DIR);
    Menupage::Engineselected = 0;
    const int levels[] = {25, 21, 21, 21};
    const int offsets[] = {0, 21, 42, 63};
    std::set<std::string> contents;
    for (int theme = 1; theme <= 4; ++theme) {
        const std::string name = "Theme" + std::to_string(theme);
        for (int level = 1; level <= levels[theme - 1]; ++level) {
            const std::string label = name + " level " + std::to_string(level);
            Menupage::LevelIndex = level;
            Menupage::Levelselected = std::min(level + offsets[theme - 1], 25);
            clear_log();
            ASSERT_TRUE(world.system<pf::SceneFlow>().load_now(name)) << label << ": " << log_lines().front();
            step();
            // A generated level builds its objects as its child "Content"; a hand-made one holds them.
            pf::Object* holder = world.find("Levels/Level" + std::to_string(level));
            ASSERT_TRUE(holder) << label;
            auto* recipe = holder->get_component<game::levels::LevelRecipe>();
            pf::Object* content = recipe ? holder->find_child("Content") : holder;
            ASSERT_TRUE(content) << label;
            int built = 0;
            for (pf::Object* other : world.find("Levels")->children())
                built += other->find_child("Content") ? 1 : 0;
            EXPECT_EQ(built, recipe ? 1 : 0) << label;
            pf::Object* spawn = content->find_child("Spawn");
            ASSERT_TRUE(spawn && Engine::Obj) << label;
            EXPECT_LT(pf::distance(Engine::Obj->object().position(), spawn->position()), 1e-4f) << label;
            int stations = 0;
            for (pf::Object* child : content->children())
                stations +=
                    child->find_child("Finishpoint") && child->name().rfind("Station", 0) == 0 ? 1 : 0;
            ASSERT_TRUE(UIcontrol::Obj) << label;
            EXPECT_EQ(UIcontrol::Obj->Leveltarget, stations) << label;
            EXPECT_GE(UIcontrol::Obj->Timervalue, 60) << label;
            ASSERT_TRUE(pf::render::sky()) << label;
            EXPECT_EQ(pf::render::sky()->name(), "sky_theme" + std::to_string(theme)) << label;
            EXPECT_TRUE(log_capture().lines_at(pf::LogLevel::Warning).empty()) << label;
            contents.insert(recipe ? recipe->content : holder->name());
        }
    }
    EXPECT_EQ(contents.size(), 88u) << "every level has a content of its own";
}

}  // namespace
}  // namespace ridetest
