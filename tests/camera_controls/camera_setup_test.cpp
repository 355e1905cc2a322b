// The ride camera's set-up: the fly-in of a fresh start, the save-point restart, the anchors found.

#include "camera_fixture.h"
#include "platform/audio.h"
#include "platform/resources.h"

namespace ct {
namespace {

// `Obj` is expected as soon as the component is added, but the other references only after one
// frame, because set-up runs then.
TEST_F(CameraTest, SetUpFindsTheAnchorsOnTheLeadCarAndTheTrain) {
    Camfollow* c = add_camera();
    EXPECT_EQ(Camfollow::Obj.get(), c);
    step();
    EXPECT_EQ(c->_engineref.get(), engine);
    EXPECT_EQ(c->Mainenine.get(), lead_body);
    EXPECT_EQ(c->Player.get(), lead);
    EXPECT_EQ(c->Requirecampos.get(), requirecampos);
    EXPECT_EQ(c->Camview2pos.get(), camview2);
    ASSERT_TRUE(c->Pickpos);
    EXPECT_EQ(c->Pickpos->name(), "Pickposition");
    EXPECT_EQ(c->Requirecamparent.get(), orbit_anchor);
    ASSERT_TRUE(c->Thiscam);
    EXPECT_EQ(c->Thiscam->far_clip, 800);
}

TEST_F(CameraTest, AFreshStartFliesAlongPath1ForSixSecondsThenTakesChaseView1) {
    // The flag is static, so it can be raised before the camera exists; set-up is expected to
    // clear it.
    Camfollow::Iscamlong = true;
    Camfollow* c = add_camera();
    step();
    EXPECT_EQ(c->Camview, 0);
    EXPECT_FALSE(Camfollow::Iscamlong);
    EXPECT_EQ(c->Camvalue, -90);
    EXPECT_TRUE(c->is_invoking("Initcam"));
    step(297);  // 5.96 s: at the end of the path
    EXPECT_EQ(c->Camview, 0);
    EXPECT_LT(pf::distance(c->object().position(), {10, 6, 12}), 1.0f);
    // This makes 303 steps in all, or 6.06 s at 0.02 s a step, just past the six seconds after
    // which the view changes.
    step(5);
    EXPECT_EQ(c->Camview, 1);
}

TEST_F(CameraTest, ASavePointRestartSkipsTheFlyIn) {
    // One component other than zero is enough to count as a save point.
    UIcontrol::Savepointpos = {0, 0, 0.5f};
    Camfollow::Iscamlong = true;
    Camfollow* c = add_camera();
    step();
    EXPECT_EQ(c->Camview, 1);
    EXPECT_FALSE(Camfollow::Iscamlong);
    EXPECT_FALSE(c->is_invoking("Initcam"));
    EXPECT_NE(c->Camvalue, -90);
    step(150);  // 3 s: no path flight, the camera chases the standing train
    EXPECT_EQ(c->Camview, 1);
    // The flight would have ended at this point after six seconds; being more than 5 away shows
    // that the camera is not near the path's end.
    EXPECT_GT(pf::distance(c->object().position(), {10, 6, 12}), 5);
}

TEST_F(CameraTest, DuringTheFlyInALongViewStopsTheTurnTowardTheTrain) {
    Camfollow* c = add_camera();
    step(10);
    pf::Quat turned = c->object().rotation();
    EXPECT_NE(turned, pf::Quat::identity());  // the fly-in turns the camera toward the train
    Camfollow::Iscamlong = true;
    pf::Vec3 at = c->object().position();
    step(20);
    // Compared exactly, because even a small turn would mean that the look-at still runs.
    EXPECT_EQ(c->object().rotation(), turned);                  // no look-at
    EXPECT_GT(pf::distance(c->object().position(), at), 0.5f);  // the path still carries it
    EXPECT_EQ(c->Camview, 0);
}

TEST_F(CameraTest, WithoutATrainTheCameraStaysWhereItIs) {
    // The train has to go before the first frame, since set-up looks for it then.
    world.destroy_immediately(&engine->object());
    Camfollow* c = add_camera();
    step(60);
    EXPECT_FALSE(c->Mainenine);
    EXPECT_EQ(c->object().position(), k_camera_start);
    ASSERT_TRUE(c->Thiscam);
    EXPECT_EQ(c->Thiscam->far_clip, 800);
}

TEST_F(CameraTest, TheRidecameraTemplateIsACameraThatFollowsWithItsOwnMarker) {
    // The content root must be set before the template is looked up by name.
    pf::resources().set_content_root(COASTER_CONTENT_DIR);
    pf::Object* source = pf::resources().find_template("Ridecamera");
    ASSERT_TRUE(source);
    pf::Object* eye = world.instantiate(*source);
    auto* c = eye->get_component<Camfollow>();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->Campos1);
    EXPECT_EQ(c->Campos1->name(), "Campos1");
    EXPECT_EQ(c->Campos1->parent(), nullptr);  // the marker must not ride with the camera
    EXPECT_EQ(eye->tag(), "MainCamera");
    // `Thiscam` and the far clip are filled in by set-up, so they can be checked only after a
    // frame.
    step();
    EXPECT_EQ(c->Camview, 0);
    ASSERT_TRUE(c->Thiscam);
    EXPECT_EQ(c->Thiscam->far_clip, 800);
    EXPECT_EQ(pf::Camera::main(), c->Thiscam.get());
}

}  // namespace
}  // namespace ct
