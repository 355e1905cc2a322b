// The "Hud" template of the content folder: it loads, every reference of the HUD is set, its 3D
// buttons are seen through its camera, and the throttle it carries runs from 0 to 2.

#include <cmath>

#include "camera_controls/controlsdrag.h"
#include "hud_fixture.h"
#include "platform/ui.h"

namespace hud_test {
namespace {

// Fills the base fixture's `ui` and `buttons` from an instance of the template, so that click(),
// shown() and screen_point_of() work on the real HUD. The tests do not call build(), which leaves
// `ride_camera` and the sound sources null.
class HudTemplate : public HudTest {
public:
    pf::Object* instance = nullptr;

    void SetUp() override {
        // The content root has to be set before the template is looked up by name.
        pf::resources().set_content_root(HUD_CONTENT_DIR);
        pf::Object* source = pf::resources().find_template("Hud");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use `ui` without checking it.
        ASSERT_TRUE(source) << "the Hud template loads";
        instance = world.instantiate(*source);
        ui = instance->get_component<UIcontrol>();
        ASSERT_TRUE(ui);
        for (const char* name : {"Camview", "Camplus", "Camminus", "Pause", "Retry", "Exityes", "Exitno"})
            buttons[name] = instance->find_descendant(name);
    }

    // The name of what a pointer ray through the HUD camera meets at that button.
    std::string hit_at(const std::string& name) {
        // The ray reports whatever collider it meets, so an object in front of the button gives a
        // different name, and a miss gives an empty one.
        pf::Ray r = ui->Cam->screen_point_to_ray(screen_point_of(name));
        auto h = pf::physics::raycast(r.origin, r.direction, 100);
        return h && h->object ? h->object->name() : "";
    }
};

// The fields are looked up by name through the type description, so a renamed field fails here as
// well as an unset one.
TEST_F(HudTemplate, EveryReferenceIsSetAndEveryLevelHasItsEntries) {
    const pf::TypeInfo& type = ui->type();
    for (const char* field : {"Cam",           "Camplus",     "Camminus",   "Retrybtn",       "Levelfailset",
                              "Horizontalset", "Verticalset", "Controlset", "Soundmanager",   "Pauseset",
                              "Pausebtn",      "Quitpage",    "Retrybg",    "pausesetcanvas", "Timertext",
                              "Playbg",        "Levelfail",   "Soundbtn",   "Mutetex",        "Unmutetex"}) {
        const pf::FieldDesc* f = type.field(field);
        ASSERT_TRUE(f) << field;
        pf::Value v = f->get(*ui);
        // A field holds a handle to an object, a component or an asset. Each as<>() is tested for
        // a match of kind first, then the handle it points to is tested for being set.
        bool set = (v.as<pf::Handle<pf::Object>>() && *v.as<pf::Handle<pf::Object>>()) ||
                   (v.as<pf::Handle<pf::Component>>() && *v.as<pf::Handle<pf::Component>>()) ||
                   (v.as<pf::Handle<pf::Asset>>() && *v.as<pf::Handle<pf::Asset>>());
        EXPECT_TRUE(set) << field;
    }
    EXPECT_GE(ui->Totalleveltarget.size(), 25u);
    EXPECT_GE(ui->Totaltimervalues.size(), 25u);
    EXPECT_FALSE(ui->Screamsounds.empty());
    EXPECT_FALSE(ui->Crashsounds.empty());
}

// On a 6-inch phone of 1080 x 2340 pixels held sideways (430 pixels per inch) a finger needs about
// 9 mm, 152 pixels, each way: every 3D button, the throttle handle's and the steer's grab colliders and
// every page button are at least that.
TEST_F(HudTemplate, EveryTouchTargetIsAFingerWideOnASixInchPhone) {
    const pf::Vec2 screen{2340, 1080};
    // The diagonal of 2340 x 1080 is about 2577 pixels, or 430 per inch over 6 inches; 9 mm is
    // 0.354 inch, which gives about 152 pixels.
    const float finger = 9 / 25.4f * std::hypot(screen.x, screen.y) / 6;
    // The orthographic size is half the height of the view, so a size of 5 would give 1080 / 10 =
    // 108 pixels per unit.
    const float pixels_per_unit = screen.y / (2 * ui->Cam->orthographic_size);
    for (const char* name : {"Camview", "Camplus", "Camminus", "Pause", "Retry", "Exityes", "Exitno",
                             "Verticalbutton", "Horizontaltrack"}) {
        pf::Object* o = instance->find_descendant(name);
        ASSERT_TRUE(o) << name;
        auto* box = o->get_component<pf::BoxCollider>();
        ASSERT_TRUE(box) << name;
        // The collider's size is in the object's own units, so the scale of its parents has to be
        // included before converting to pixels.
        const pf::Vec3 scale = o->lossy_scale();
        EXPECT_GE(box->size().x * scale.x * pixels_per_unit, finger) << name;
        EXPECT_GE(box->size().y * scale.y * pixels_per_unit, finger) << name;
    }
    int pages = 0;
    for (pf::Button* b : instance->get_components_in_children<pf::Button>(true)) {
        // These rectangles are laid out for the phone's screen and are already in pixels, so no
        // conversion is applied.
        const pf::Rect r = b->object().get_component<pf::UiRect>()->screen_rect(screen);
        EXPECT_GE(r.size().x, finger) << b->object().path();
        EXPECT_GE(r.size().y, finger) << b->object().path();
        ++pages;
    }
    // Without this floor, a template that had lost its page buttons would pass the loop unchecked.
    EXPECT_GE(pages, 6);
}

// The sliders say what they do: up drives and down brakes, left and right steer.
TEST_F(HudTemplate, TheSlidersAreLabelled) {
    auto texts = [](pf::Object& set) {
        std::string all;
        // The space keeps neighbouring labels from running together into one word.
        for (pf::TextMesh* t : set.get_components_in_children<pf::TextMesh>(true)) all += t->text + " ";
        return all;
    };
    const std::string throttle = texts(*ui->Verticalset), steer = texts(*ui->Horizontalset);
    for (const char* word : {"DRIVE", "BRAKE"}) EXPECT_NE(throttle.find(word), std::string::npos) << word;
    for (const char* word : {"LEFT", "RIGHT"}) EXPECT_NE(steer.find(word), std::string::npos) << word;
    const auto y_of = [&](const char* name) { return instance->find_descendant(name)->position().y; };
    EXPECT_GT(y_of("Drivelabel"), y_of("Brakelabel"));
    EXPECT_LT(instance->find_descendant("Leftlabel")->position().x,
              instance->find_descendant("Rightlabel")->position().x);
}

// No frame is played, so this checks the positions stored in the template: the throttle handle at
// its lower bound, and the steer handle strictly between its left and right zones.
TEST_F(HudTemplate, ControlsRestWhereTheThrottleRunsFromZeroToTwo) {
    auto* throttle = ui->Verticalset->get_component<Controlsdrag>();
    auto* steer = ui->Horizontalset->get_component<Controlsdrag>();
    ASSERT_TRUE(throttle && steer);
    EXPECT_FALSE(throttle->Ishorizontal);
    EXPECT_TRUE(steer->Ishorizontal);
    EXPECT_EQ(throttle->Cam.get(), ui->Cam.get());
    EXPECT_EQ(steer->Cam.get(), ui->Cam.get());
    EXPECT_EQ(throttle->Button->name(), "Verticalbutton");
    EXPECT_NEAR(throttle->Button->position().y, Controlsdrag::k_throttle_bottom, 1e-4f);
    float steer_x = steer->Button->position().x;
    EXPECT_GT(steer_x, Controlsdrag::k_steer_left_zone);
    EXPECT_LT(steer_x, Controlsdrag::k_steer_right_zone);
    ASSERT_TRUE(ui->Horizontalset->find_child("Horizontaltrack"));
}

TEST_F(HudTemplate, ButtonsAreSeenThroughTheHudCameraAndTheThrottleDragsToTwo) {
    begin();
    EXPECT_EQ(hit_at("Pause"), "Pause");
    // Pause can be hit from the first frame, but Camview only once the opening delay has shown the
    // controls.
    run(5.1f);
    ASSERT_TRUE(ride_controls_shown());
    EXPECT_EQ(hit_at("Camview"), "Camview");
    ui->Showquit();
    step();
    EXPECT_EQ(hit_at("Exityes"), "Exityes");
    EXPECT_EQ(hit_at("Exitno"), "Exitno");
    click("Exitno");
    EXPECT_FALSE(shown(ui->Quitpage));
    EXPECT_EQ(pf::time::scale(), 1);

    // Drag the throttle handle from its rest to well above the top bound.
    pf::Object* handle = ui->Verticalset->find_child("Verticalbutton");
    // The handle is not among the names collected in SetUp, and screen_point_of() looks names up
    // in this map.
    buttons["Verticalbutton"] = handle;
    pf::Vec2 from = screen_point_of("Verticalbutton");
    // Three units up lies beyond the handle's travel, so the final value also shows that the drag
    // stops at its bound.
    pf::Vec3 top = ui->Cam->world_to_screen_point(handle->position() + pf::Vec3{0, 3, 0});
    pf::input_state().queue(pf::InputState::MouseButton{0, true, from});
    step();
    for (int i = 1; i <= 10; ++i) {
        // The pointer moves a tenth of the way each frame with the button held down, and reaches
        // the far point exactly at i = 10.
        pf::Vec2 p = from + (pf::Vec2{top.x, top.y} - from) * (i / 10.0f);
        pf::input_state().queue(pf::InputState::MouseMove{p});
        step();
    }
    EXPECT_NEAR(Controlsdrag::Dragvalue, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace hud_test
