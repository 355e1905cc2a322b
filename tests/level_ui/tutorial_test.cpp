// The tutorial's lesson steps on a HUD: what each step shows, freezes and lets the player grab, the
// named delays that open the lessons, the tap target that replays the lesson picture, and the finger
// that moves while the game is frozen.

#include "hud_fixture.h"
#include "platform/render.h"
#include "platform/tween.h"

namespace hud_test {
namespace {

class Tutorial : public HudTest {
protected:
    // The HUD with the grab colliders of its two controls, and a tutorial of `level` with every hint.
    Helplevel* build_lesson(int level) {
        build();
        throttle = grab_collider(ui->Verticalset.get(), "Verticalbutton", {5, -4, 0});
        steer = grab_collider(ui->Horizontalset.get(), "Horizontaltrack", {-4, -4, 0});
        help = add_tutorial(level, 0);
        help->Turnobj = world.create_object("Turnobj");
        help->Showtutorialcollider = button("Helpbutton", hud, 0, 2);
        help->Showtutorialcollider->add_component<Showtutnow>();
        help->Showtutimg = world.create_object("Lessonpicture");
        picture = help->Showtutimg->add_component<pf::SpriteRenderer>();
        for (auto* hint : {help->Accelobj.get(), help->Deaccelobj.get(), help->Turnobj.get()})
            hint->set_active(false);
        return help;
    }

    pf::BoxCollider* grab_collider(pf::Object* set, const char* name, pf::Vec3 at) {
        pf::Object* o = world.create_object(name, set);
        o->set_position(at);
        return o->add_component<pf::BoxCollider>();
    }

    const char* showing_hint() const {
        for (auto* hint : {help->Accelobj.get(), help->Deaccelobj.get(), help->Turnobj.get()})
            if (hint->active_self()) return hint->name().c_str();
        return "";
    }

    Helplevel* help = nullptr;
    pf::BoxCollider* throttle = nullptr;
    pf::BoxCollider* steer = nullptr;
    pf::SpriteRenderer* picture = nullptr;
};

TEST_F(Tutorial, EachLessonStepShowsItsHintEnablesItsControlAndMutes) {
    struct Case {
        int level, n;
        float scale;
        const char* hint;
        bool throttle, steer, muted;
    } cases[] = {
        {1, 0, 1, "Accelobj", true, false, true}, {1, 1, 0, "Deaccelobj", true, false, true},
        {1, 2, 1, "", false, false, false},       {1, -1, 1, "", false, false, false},
        {2, 0, 0, "Turnobj", false, true, true},  {2, 1, 0, "Deaccelobj", true, false, true},
        {2, 2, 1, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.n));
        build_lesson(c.level);
        begin();
        throttle->set_enabled(false);
        steer->set_enabled(false);
        help->Showtutorialcollider->set_active(true);
        music->set_volume(1);
        pf::time::set_scale(1);
        if (c.level == 1)
            help->Helpcount1(c.n);
        else
            help->Helpcount2(c.n);
        EXPECT_EQ(pf::time::scale(), c.scale);
        EXPECT_STREQ(showing_hint(), c.hint);
        EXPECT_EQ(throttle->enabled(), c.throttle);
        EXPECT_EQ(steer->enabled(), c.steer);
        EXPECT_EQ(music->volume() == 0, c.muted);
        if (c.level == 1 && c.n == 1) EXPECT_FALSE(help->Showtutorialcollider->active_self());
        world.clear_scene();
    }
}

// Nothing can be grabbed for the first 8 s; the throttle hint then opens with the throttle. The lesson
// picture waits, faded out, at the throttle.
TEST_F(Tutorial, TheThrottleLessonLocksBothControlsForItsFirstEightSeconds) {
    build_lesson(1);
    begin();
    run(7.9f);
    EXPECT_FALSE(throttle->enabled());
    EXPECT_FALSE(steer->enabled());
    EXPECT_STREQ(showing_hint(), "");
    EXPECT_FALSE(help->Showtutorialcollider->active_self());
    EXPECT_EQ(picture->alpha(), 0);
    EXPECT_FLOAT_EQ(help->Showtutimg->position().x, 5.925f);
    run(0.2f);
    EXPECT_TRUE(throttle->enabled());
    EXPECT_FALSE(steer->enabled());
    EXPECT_STREQ(showing_hint(), "Accelobj");
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_EQ(music->volume(), 0);
}

// The steer stays locked through the ride to the turn volume, which freezes the game on the turn hint.
TEST_F(Tutorial, TheJunctionLessonLocksTheSteerUntilTheTurnVolume) {
    build_lesson(2);
    Engineref* lead = add_train();
    begin();
    EXPECT_FALSE(steer->enabled());
    run(7.1f);
    EXPECT_TRUE(throttle->enabled());
    EXPECT_FALSE(steer->enabled());
    EXPECT_TRUE(help->Showtutorialcollider->active_self());
    run(20);
    EXPECT_FALSE(steer->enabled());
    EXPECT_FLOAT_EQ(help->Showtutimg->position().x, -4);
    pf::Object* volume = world.create_object("Turntrigger");
    auto* trigger = volume->add_component<pf::BoxCollider>();
    trigger->set_trigger(true);
    lead->on_trigger_enter(*trigger);
    EXPECT_TRUE(steer->enabled());
    EXPECT_EQ(pf::time::scale(), 0);
    EXPECT_STREQ(showing_hint(), "Turnobj");
    EXPECT_FALSE(help->Showtutorialcollider->active_self());
    help->Helpcount = 1;  // the steer moved the lesson on: a second pass opens nothing
    pf::time::set_scale(1);
    lead->on_trigger_enter(*trigger);
    EXPECT_EQ(pf::time::scale(), 1);
}

// A tap shows the picture for about 2 s; a tap while it fades in stops both fades and starts from the
// alpha it has, and the first tap's fade-out no longer comes.
TEST_F(Tutorial, TappingTheTargetAgainFadesThePictureInFromWhereItStands) {
    build_lesson(2);
    begin();
    run(7.1f);
    click("Helpbutton");
    run(0.25f);
    const float part_way = picture->alpha();
    EXPECT_GT(part_way, 0.2f);
    EXPECT_LT(part_way, 0.6f);
    click("Helpbutton");
    run(0.25f);
    EXPECT_GT(picture->alpha(), part_way + 0.1f) << "it fades on from where it stood";
    run(0.3f);
    EXPECT_FLOAT_EQ(picture->alpha(), 0.8f);
    run(1.25f);  // 2.1 s after the first tap
    EXPECT_FLOAT_EQ(picture->alpha(), 0.8f) << "the first tap's fade-out was stopped";
    run(0.9f);
    EXPECT_EQ(picture->alpha(), 0);
    click("Camview");
    run(0.5f);
    EXPECT_EQ(picture->alpha(), 0) << "a tap elsewhere shows nothing";
}

TEST_F(Tutorial, TheFingerRunsOnUnscaledTimeAndStartsOver) {
    build();
    pf::Object* finger = world.create_object("Finger");
    finger->set_active(false);
    auto* anim = finger->add_component<Fingeranim>();
    anim->Axisname = "Y";
    anim->Value = 2;
    anim->Speed = 1;
    begin();
    pf::time::set_scale(0);
    finger->set_active(true);
    run(0.5f);
    EXPECT_NEAR(finger->local_position().y, 1, 0.1f);
    EXPECT_EQ(finger->local_position().x, 0);
    run(0.6f);
    EXPECT_NEAR(finger->local_position().y, 0.2f, 0.1f) << "a new run from the start";
}

}  // namespace
}  // namespace hud_test
