// The results scene: its set-up's credits (stars, next level, coins) and texts, the spinning stars,
// its 3D buttons, the quit page and the panel moves; and the scene as the content ships it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level_ui/levelcomplete.h"
#include "level_ui/popups.h"
#include "level_ui/uicontrol.h"
#include "level_ui/uiresolutionset.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

pf::Store& store() { return pf::saved_progress(); }

// A results scene built in code: a camera looking at a panel with 3D buttons, three star slots, the
// four texts, two elements that fade, a quit page and a click sound. The level played is level 1,
// whose reward is 100; its set-up runs with the first frame (`begin`).
class Results : public test_support::SceneTest {
protected:
    Levelcomplete* results = nullptr;
    pf::Camera* camera = nullptr;
    pf::Object* panel = nullptr;
    pf::Object* quit_page = nullptr;
    std::vector<pf::SpriteRenderer*> stars;
    std::vector<pf::Image*> faded;
    pf::TextMesh *reward_text = nullptr, *level_coins_text = nullptr, *cash_text = nullptr,
                 *stars_text = nullptr;
    pf::Handle<pf::AudioSource> click;  // gone once a button has ended the scene
    pf::AudioSource* completion = nullptr;

    // Builds the objects and wires them to the component but runs no frame, so a test can still
    // change levels, timers, stored values or references before begin(). The Loading scene is
    // replaced by one that creates a single object, "Arrived"; finding that object is how the
    // tests see that the scene has changed.
    Results() {
        Menupage::Levelselected = 1;
        auto& flow = world.system<pf::SceneFlow>();
        flow.set_build_list({"Loading"});
        flow.register_scene("Loading",
                            [](pf::Object& holder) { holder.world().create_object("Arrived", &holder); });

        pf::Object* cam = world.create_object("Cam");
        cam->set_position({0, 0, -10});
        camera = cam->add_component<pf::Camera>();
        camera->orthographic = true;

        panel = world.create_object("Levelcompletegrp");
        // The panel starts at its parked height of 15, so that a panel at 0 after the first frame
        // shows that the set-up moved it.
        panel->set_position({0, 15, 0});
        completion = panel->add_component<pf::AudioSource>();
        completion->clip = world.system<pf::Resources>().find<pf::AudioClip>("Menuclick");
        pf::Object* canvas = world.create_object("Starset");
        canvas->add_component<pf::Canvas>();
        for (int i = 0; i < 3; ++i)
            stars.push_back(world.create_object("Star" + std::to_string(i + 1), panel)
                                ->add_component<pf::SpriteRenderer>());
        for (int i = 0; i < 2; ++i) {
            pf::Object* element = world.create_object("Element" + std::to_string(i), canvas);
            element->add_component<pf::UiRect>();
            faded.push_back(element->add_component<pf::Image>());
            // The elements start opaque, which makes the alpha of 0 after the set-up a visible
            // effect.
            faded.back()->color = {1, 1, 1, 1};
        }
        reward_text = world.create_object("Reward", panel)->add_component<pf::TextMesh>();
        level_coins_text = world.create_object("Levelcoins", panel)->add_component<pf::TextMesh>();
        cash_text = world.create_object("Cash", panel)->add_component<pf::TextMesh>();
        stars_text = world.create_object("Starstotal", panel)->add_component<pf::TextMesh>();
        quit_page = world.create_object("Quitpage");
        quit_page->set_active(false);
        click = world.create_object("Click")->add_component<pf::AudioSource>();
        click->clip = world.system<pf::Resources>().find<pf::AudioClip>("Menuclick");

        results = world.create_object("Results")->add_component<Levelcomplete>();
        results->Cam = camera;
        results->Levelcompletegrp = panel;
        results->Quitpage = quit_page;
        for (pf::SpriteRenderer* s : stars) results->Stars.emplace_back(s);
        // The order of this list counts: the closing fade works from its last entry back to its
        // first.
        for (pf::Image* e : faded) results->Allobjs.emplace_back(&e->object());
        results->Completestar = world.system<pf::Resources>().find<pf::Texture>("Completestar");
        results->Incompletestar = world.system<pf::Resources>().find<pf::Texture>("Incompletestar");
        // Rewards are looked up by level number less one: level 1 gives 100, level 2 gives 12.5
        // and level 3 gives 150. A level beyond the end, such as 45, takes the last entry.
        results->AssignScore = {100, 12.5f, 150};
        results->Assignscoretext = reward_text;
        results->Assigntotalscoretext = level_coins_text;
        results->Assigntotalcashtext = cash_text;
        results->Availablestarstext = stars_text;
        results->Btnsound = click;
    }

    void begin() { step(); }

    // A 3D button named `name` in front of the camera, at x.
    pf::Object* button(const std::string& name, float x) {
        // The button is found through its collider by a press seen from the camera, and what it
        // does depends on its name alone. It sits at y -3.
        pf::Object* b = world.create_object(name);
        b->set_position({x, -3, 0});
        b->add_component<pf::BoxCollider>()->set_size({1, 1, 0.2f});
        return b;
    }

    // Press and release each get a frame of their own, so the scene sees both as separate events.
    // A tap therefore uses up two frames, which counts towards the delays measured after it.
    void tap(const pf::Object& target) {
        press(target, *camera);
        step();
        release(target, *camera);
        step();
    }
};

// ---- set-up ----

struct StarsCase {
    float limit, left;
    int stars;
};

class ResultsStars : public Results, public ::testing::WithParamInterface<StarsCase> {};

// At least half of the limit left earns three stars, more than a quarter earns two, and anything
// less earns one. With a limit of 60, 30 s gives three, 29.99 s two, 15.01 s two and 15 s one. The
// store starts at 4, so two stars must leave 6 there; a set-up that overwrote the total would
// leave 2.
TEST_P(ResultsStars, TheTimeLeftDecidesTheStarsWhichAddToTheStoredTotal) {
    const StarsCase c = GetParam();
    Levelcomplete::Gametimer = c.limit;
    Levelcomplete::Finishtimer = c.left;
    store().set_int("Collectedstars", 4);
    begin();
    EXPECT_EQ(store().get_int("Collectedstars"), 4 + c.stars);
    EXPECT_EQ(stars_text->text, std::to_string(4 + c.stars));
    for (int i = 0; i < 3; ++i) {
        // An unearned slot gets the incomplete texture and is switched off as well, so both are
        // checked.
        const bool earned = i < c.stars;
        EXPECT_EQ(stars[i]->sprite, earned ? results->Completestar : results->Incompletestar) << i;
        EXPECT_EQ(stars[i]->object().active_self(), earned) << i;
    }
}

// The limit of 200 repeats the boundaries at other times, 50 s and 100 s, which shows that the
// share of the limit decides and not a fixed number of seconds.
INSTANTIATE_TEST_SUITE_P(Boundaries, ResultsStars,
                         ::testing::Values(StarsCase{60, 60, 3}, StarsCase{60, 30, 3},
                                           StarsCase{60, 29.99f, 2}, StarsCase{60, 15.01f, 2},
                                           StarsCase{60, 15, 1}, StarsCase{60, 0, 1}, StarsCase{200, 50, 1},
                                           StarsCase{200, 50.01f, 2}, StarsCase{200, 100, 3}));

TEST_F(Results, EachEarnedStarSpinsOnceAfterHalfASecond) {
    Levelcomplete::Gametimer = 60;
    Levelcomplete::Finishtimer = 20;  // two stars
    begin();
    // Follows where the star's up vector points. A whole turn looks the same as no turn at all, so
    // the sample at half way, where the vector points down, is what proves that the star moved.
    auto turn = [&](int i) { return stars[i]->object().local_rotation() * pf::Vec3::up(); };
    // The turn lasts from 0.5 s to 1.5 s. The samples fall at 0.45 s, before it, at 1 s, half way
    // through, and at 1.6 s, after it.
    run(0.45f);
    EXPECT_LT(pf::distance(turn(0), pf::Vec3::up()), 1e-3f) << "still waiting";
    run(0.55f);  // half way through the turn
    EXPECT_LT(pf::distance(turn(0), pf::Vec3::down()), 0.05f);
    EXPECT_LT(pf::distance(turn(1), pf::Vec3::down()), 0.05f);
    run(0.6f);
    EXPECT_LT(pf::distance(turn(0), pf::Vec3::up()), 1e-3f) << "one whole turn";
}

struct UnlockCase {
    int level, unlocked_before, unlocked_after;
};

class ResultsUnlock : public Results, public ::testing::WithParamInterface<UnlockCase> {};

// The unlocked count goes up by one when the level played is at or above it, and otherwise stays.
// Level 6 with 7 unlocked leaves 7, and level 7 makes it 8. Level 9 also makes it 8 and not 10,
// since the count grows by a single step and does not jump to the level played. An empty store
// counts from 0, so level 1 makes it 1.
TEST_P(ResultsUnlock, OnlyTheNewestLevelOpensTheNextOne) {
    const UnlockCase c = GetParam();
    Menupage::Levelselected = c.level;
    store().set_int("Levelsunlocked1", c.unlocked_before);
    store().set_int("Collectedstars", 10);
    store().set_int("Totalcash", 0);
    begin();
    EXPECT_EQ(store().get_int("Levelsunlocked1"), c.unlocked_after);
    EXPECT_EQ(store().get_int("Collectedstars"), 11) << "a replay still earns its star";
    EXPECT_GT(store().get_int("Totalcash"), 0) << "and its coins";
}

INSTANTIATE_TEST_SUITE_P(Levels, ResultsUnlock,
                         ::testing::Values(UnlockCase{3, 7, 7}, UnlockCase{6, 7, 7}, UnlockCase{7, 7, 8},
                                           UnlockCase{9, 7, 8}, UnlockCase{1, 0, 1}));

struct RewardCase {
    int level;
    float left;  // the time left never changes the coins
    const char* shown;
    int coins;
};

class ResultsReward : public Results, public ::testing::WithParamInterface<RewardCase> {};

// The texts show the reward as it stands, while the stored coins are whole numbers, rounded up.
// Level 2 shows 12.5 and credits 13, so a total of 40 becomes 53 and the log line reads "Score :::
// 12.5:: 53". A whole reward is shown without decimals, as in "150".
TEST_P(ResultsReward, TheRewardIsTheLevelsEntryShownInGeneralFormatAndCreditedRoundedUp) {
    const RewardCase c = GetParam();
    Menupage::Levelselected = c.level;
    Levelcomplete::Gametimer = 60;
    Levelcomplete::Finishtimer = c.left;
    store().set_int("Totalcash", 40);
    begin();
    EXPECT_EQ(results->Scoretobeassign, results->Totalscoretobeassign);
    EXPECT_EQ(reward_text->text, c.shown);
    EXPECT_EQ(level_coins_text->text, c.shown);
    EXPECT_EQ(store().get_int("Totalcash"), 40 + c.coins);
    EXPECT_EQ(cash_text->text, std::to_string(40 + c.coins));
    EXPECT_EQ(logged_count("Score ::: " + std::string(c.shown) + ":: " + std::to_string(40 + c.coins)), 1);
}

// Level 2 appears with no time left and with the full time left, and both must give the same
// coins.
INSTANTIATE_TEST_SUITE_P(Levels, ResultsReward,
                         ::testing::Values(RewardCase{2, 0, "12.5", 13}, RewardCase{2, 60, "12.5", 13},
                                           RewardCase{3, 10, "150", 150}, RewardCase{1, 10, "100", 100},
                                           RewardCase{45, 10, "150", 150}));

// The save point is static and outlives the scene. If it were kept, the next level would begin as
// a save-point restart instead of a fresh start. Time stands still when the scene opens here, so
// the set-up must do its work without waiting for scaled time to pass.
TEST_F(Results, TheSetUpClearsTheSavePointRestoresTimeAndPlaysTheCompletionSound) {
    UIcontrol::Savepointpos = {1, 2, 3};
    UIcontrol::Savepointrot = {0, 90, 0};
    pf::time::set_scale(0);
    step(2);
    EXPECT_EQ(UIcontrol::Savepointpos, pf::Vec3::zero());
    EXPECT_EQ(UIcontrol::Savepointrot, pf::Vec3::zero());
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_TRUE(completion->is_playing());
    EXPECT_EQ(panel->local_position().y, 0) << "the panel is in place";
    for (pf::Image* e : faded) EXPECT_EQ(e->color.a, 0);
}

TEST_F(Results, MutedTheCompletionSoundStaysSilentAndAPanelWithoutOneIsFine) {
    // The mute choice is set before the first frame because the set-up decides there whether to
    // play the sound.
    Menupage::Ismute = true;
    begin();
    EXPECT_FALSE(completion->is_playing());
}

TEST_F(Results, APanelWithoutASoundStillCreditsTheLevel) {
    // The new panel has no audio source. The credits are checked to show that the set-up ran to
    // its end: one star, and the 100 coins of level 1.
    results->Levelcompletegrp = world.create_object("Silentpanel");
    begin();
    EXPECT_EQ(store().get_int("Collectedstars"), 1);
    EXPECT_EQ(store().get_int("Totalcash"), 100);
}

// ---- buttons ----

struct ButtonCase {
    const char* name;
    bool clicks;       // the click sound plays
    float menu_after;  // seconds until the loading scene opens; < 0: never
};

class ResultsButtons : public Results, public ::testing::WithParamInterface<ButtonCase> {};

// For a delayed button such as RateNo, at 0.5 s, the scene must not have changed 0.4 s after the
// tap and must have changed by 0.7 s. A button with no delay gets 0.2 s to reach the loading
// scene, and one that never leaves is watched for the same 0.2 s.
TEST_P(ResultsButtons, EachButtonByItsName) {
    const ButtonCase c = GetParam();
    pf::Object* b = button(c.name, 0);
    begin();
    // Set after begin(), since the set-up puts the scale back to 1. Leaving through Exityes must
    // restore full speed for the menu.
    if (std::string(c.name) == "Exityes") pf::time::set_scale(0.5f);
    tap(*b);
    // The handle is tested before it is used because the sound may have gone with the scene; a
    // vanished source counts as no click.
    EXPECT_EQ(click && click->is_playing(), c.clicks);
    if (c.menu_after > 0) {
        run(c.menu_after - 0.1f);
        EXPECT_EQ(world.find("Arrived"), nullptr) << "not yet";
    }
    run(c.menu_after > 0 ? 0.3f : 0.2f);
    EXPECT_EQ(world.find("Arrived") != nullptr, c.menu_after >= 0);
    if (c.menu_after >= 0) EXPECT_EQ(LoadingNew::Levelname, "Menupage");
    if (std::string(c.name) == "Exityes") EXPECT_EQ(pf::time::scale(), 1);
}

// The last argument names each case after its button, so a failure says which one broke. Test
// names take only letters, digits and underscores and must be unique, which a new row has to
// respect.
INSTANTIATE_TEST_SUITE_P(Names, ResultsButtons,
                         ::testing::Values(ButtonCase{"Home", true, 0}, ButtonCase{"Exityes", false, 0},
                                           ButtonCase{"RateNo", false, 0.5f}, ButtonCase{"Next", true, -1},
                                           ButtonCase{"Share", true, -1}, ButtonCase{"Shareyesbtn", true, -1},
                                           ButtonCase{"Exitno", false, -1},
                                           ButtonCase{"Sharenobtn", false, -1},
                                           ButtonCase{"Rateyes", true, -1},
                                           ButtonCase{"Somethingelse", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// No share popup exists here, so the button must cope without one and still bring the panel back
// from 1500, the height at which it is hidden during a share offer.
TEST_F(Results, SharenobtnBringsThePanelBack) {
    pf::Object* no = button("Sharenobtn", 0);
    begin();
    panel->set_position({0, 1500, 0});
    tap(*no);
    run(0.05f);
    EXPECT_FLOAT_EQ(panel->position().y, 0);
}

TEST_F(Results, MutedButtonsMakeNoClick) {
    Menupage::Ismute = true;
    // Next is one of the buttons that does click when sound is on, so silence here comes from the
    // mute choice.
    pf::Object* home = button("Next", 0);
    begin();
    tap(*home);
    EXPECT_FALSE(click->is_playing());
}

TEST_F(Results, HomeButtonClickedGoesToTheMenuThroughTheLoadingScene) {
    begin();
    // Called directly, without a 3D button or a tap. The click must be playing as soon as the call
    // returns, before another frame runs.
    results->HomeButtonClicked();
    EXPECT_TRUE(click->is_playing());
    run(0.2f);
    EXPECT_NE(world.find("Arrived"), nullptr);
    EXPECT_EQ(LoadingNew::Levelname, "Menupage");
}

// The panel steps aside along x, to 20, while its other moves run along y. The two can therefore
// be undone separately: closing the quit page restores x to 0.
TEST_F(Results, TheQuitPageMovesThePanelAsideAndBack) {
    pf::Object* no = button("Exitno", 0);
    begin();
    run(0.1f);
    results->Showquit();
    run(0.1f);
    EXPECT_TRUE(quit_page->active_self());
    EXPECT_FLOAT_EQ(panel->position().x, 20);
    tap(*no);
    run(0.1f);
    EXPECT_FALSE(quit_page->active_self());
    EXPECT_FLOAT_EQ(panel->position().x, 0);
}

struct MoveCase {
    const char* operation;
    float before_y;  // where the panel is first
    float wait;      // still there this long after the call
    float end_y;     // and here once the move is over
};

class ResultsPanelMoves : public Results, public ::testing::WithParamInterface<MoveCase> {};

// The operation is started by name, as a delayed call would start it, and runs within the next
// frame. That frame is taken off the wait, so a wait of 0.24 s is measured from the call. The
// further 0.6 s leaves time for both the delay and the move to finish.
TEST_P(ResultsPanelMoves, ThePanelMovesAfterItsDelay) {
    const MoveCase c = GetParam();
    begin();
    run(0.1f);
    // The panel is placed after the set-up has moved it to 0, otherwise the starting height of a
    // case would be lost.
    panel->set_local_position({0, c.before_y, 0});
    results->invoke(c.operation, 0);
    step();
    if (c.wait > 0) {
        run(c.wait - frame_length());
        EXPECT_FLOAT_EQ(panel->local_position().y, c.before_y);
    }
    run(0.6f);
    EXPECT_FLOAT_EQ(panel->local_position().y, c.end_y);
}

// Two operations take the panel out of view to different heights: 1500 when it is hidden for a
// popup and 15 when it closes for good. The one that shows it starts at once, so its wait is 0 and
// the check before the move is skipped.
INSTANTIATE_TEST_SUITE_P(Operations, ResultsPanelMoves,
                         ::testing::Values(MoveCase{"Hidelevelcompetepopup", 0, 0.24f, 1500},
                                           MoveCase{"Showlevelcompletepopup", 1500, 0, 0},
                                           MoveCase{"Levelcompletedown", 0, 0.24f, 15}),
                         [](const auto& info) { return std::string(info.param.operation); });

// The elements go one after another. At 0.12 s the last is gone while the first still shows, and
// at 0.22 s both are gone.
TEST_F(Results, LevelcompletedownFadesTheElementsFromTheLast) {
    begin();
    run(0.1f);
    // The set-up left the alphas at 0, so they are raised again to give the fade something to
    // remove.
    for (pf::Image* e : faded) e->color.a = 1;
    results->Levelcompletedown();
    run(0.12f);
    EXPECT_EQ(faded[1]->color.a, 0) << "the last goes first";
    EXPECT_GT(faded[0]->color.a, 0);
    run(0.1f);
    EXPECT_EQ(faded[0]->color.a, 0);
}

// The total is changed behind the scene's back, which shows that the text is read from the store
// again and not from a copy taken at set-up.
TEST_F(Results, UpdatecoinsShowsTheStoredTotal) {
    begin();
    store().set_int("Totalcash", 777);
    results->Updatecoins();
    EXPECT_EQ(cash_text->text, "777");
}

// ---- popups ----

// A popup of five elements parked off-screen, under the results of the fixture.
template <class Popup>
Popup* make_popup(pf::World& world, const std::string& name, std::vector<pf::Image*>& elements) {
    // The object stays inactive until its five elements are listed, so the popup first becomes
    // active with Allobjs complete. The caller's vector receives the images in the same order,
    // which makes index 4 the last element in both. The world owns the popup; the returned pointer
    // is good while its object lives.
    pf::Object* o = world.create_object(name);
    o->set_active(false);
    o->set_position({0, 15, 0});
    auto* popup = o->add_component<Popup>();
    for (int i = 0; i < 5; ++i) {
        pf::Object* e = world.create_object(name + "Element" + std::to_string(i), o);
        elements.push_back(e->add_component<pf::Image>());
        elements.back()->color = {1, 1, 1, 1};
        popup->Allobjs.emplace_back(e);
    }
    o->set_active(true);
    return popup;
}

// The heights are -1 when open and 15 when parked, each times the multiplier: 1.2 gives -1.2 and
// 18.
struct PopupCase {
    float multiplier, open_y, parked_y;
};

class ResultsPopups : public Results, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(ResultsPopups, BothPopupsOpenAndParkAtHeightsScaledByTheMultiplier) {
    const PopupCase c = GetParam();
    std::vector<pf::Image*> rate_elements, share_elements;
    auto* rate = make_popup<Ratepopup>(world, "Rate", rate_elements);
    auto* share = make_popup<Shareunlcokpopup>(world, "Shareunlock", share_elements);
    begin();
    // The popups already exist when the multiplier changes, yet must move to the scaled heights,
    // so the value has to be read when they move and not kept from when they were built.
    UIResolutionSet::Multiplier = c.multiplier;
    rate->Ratepopupopen();
    share->Shareunlockopen();
    // Sampled at 0.8 s, when the last of the five is part way in, and then at 0.9 s, when the
    // opening is complete.
    run(0.8f);
    EXPECT_GT(rate_elements[4]->color.a, 0);
    EXPECT_LT(rate_elements[4]->color.a, 1) << "the last is still fading in";
    run(0.1f);  // 0.85 s: every element shown
    for (pf::Object* o : {&rate->object(), &share->object()}) EXPECT_FLOAT_EQ(o->position().y, c.open_y);
    for (auto* e : rate_elements) EXPECT_EQ(e->color.a, 1);
    for (auto* e : share_elements) EXPECT_EQ(e->color.a, 1);
    rate->Ratepopupdown();
    share->Shareunlockdown();
    run(0.6f);  // 0.55 s: every element gone, the panel still in view
    for (auto* e : rate_elements) EXPECT_EQ(e->color.a, 0);
    for (auto* e : share_elements) EXPECT_EQ(e->color.a, 0);
    EXPECT_FLOAT_EQ(rate->object().position().y, c.open_y);
    // This makes 1.1 s since closing began. The popup leaves its place one second after the call,
    // well after its elements have faded.
    run(0.5f);
    for (pf::Object* o : {&rate->object(), &share->object()}) EXPECT_FLOAT_EQ(o->position().y, c.parked_y);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, ResultsPopups,
                         ::testing::Values(PopupCase{1, -1, 15}, PopupCase{1.2f, -1.2f, 18}));

// Showquit moves the rate popup aside only while Israteshow is set. The flag drops as soon as
// closing is asked for, although the popup stays in view for another second. The second Showquit
// comes 0.2 s into closing, so x must stay at 0 while y is still -1.
TEST_F(Results, IsrateshowEndsAsClosingStartsAndTheQuitPageThenLeavesThePopupAlone) {
    std::vector<pf::Image*> elements;
    auto* rate = make_popup<Ratepopup>(world, "Rate", elements);
    begin();
    UIResolutionSet::Multiplier = 1;
    EXPECT_FALSE(rate->Israteshow);
    rate->Ratepopupopen();
    EXPECT_TRUE(rate->Israteshow);
    run(0.5f);
    results->Showquit();
    run(0.1f);
    EXPECT_FLOAT_EQ(rate->object().position().x, 20) << "an open popup makes way for the quit page";
    results->Hidequit();
    run(0.1f);
    EXPECT_FLOAT_EQ(rate->object().position().x, 0);
    rate->Ratepopupdown();
    EXPECT_FALSE(rate->Israteshow);
    run(0.2f);
    results->Showquit();
    run(0.1f);
    EXPECT_FLOAT_EQ(rate->object().position().x, 0) << "a closing popup stays";
    EXPECT_FLOAT_EQ(rate->object().position().y, -1) << "and leaves only after its second";
}

// The menu opens half a second after the tap, before the popup's closing has run its full second.
// The samples at 0.35 s and 0.65 s lie on either side of that moment.
TEST_F(Results, RateNoClosesTheRatePopupAndReachesTheMenuHalfASecondLater) {
    std::vector<pf::Image*> elements;
    auto* rate = make_popup<Ratepopup>(world, "Rate", elements);
    pf::Object* no = button("RateNo", 0);
    begin();
    UIResolutionSet::Multiplier = 1;
    rate->Ratepopupopen();
    run(1);
    tap(*no);
    EXPECT_FALSE(rate->Israteshow);
    run(0.35f);
    EXPECT_EQ(world.find("Arrived"), nullptr);
    EXPECT_LT(elements[4]->color.a, 1) << "closing";
    run(0.3f);
    EXPECT_NE(world.find("Arrived"), nullptr);
}

// Unlike RateNo, this button keeps the results open. The wait of 1.2 s outlasts the one second of
// closing, so the popup must be back at its parked height of 15.
TEST_F(Results, RateyesSaysThereIsNoStorePageAndClosesTheRatePopup) {
    std::vector<pf::Image*> elements;
    auto* rate = make_popup<Ratepopup>(world, "Rate", elements);
    pf::Object* yes = button("Rateyes", 0);
    begin();
    UIResolutionSet::Multiplier = 1;
    rate->Ratepopupopen();
    run(1);
    tap(*yes);
    EXPECT_EQ(logged_count("Rate: this platform has no store page to open"), 1);
    EXPECT_FALSE(rate->Israteshow);
    run(1.2f);
    EXPECT_FLOAT_EQ(rate->object().position().y, 15);
    EXPECT_EQ(world.find("Arrived"), nullptr) << "the results stay";
}

TEST_F(Results, SharenobtnClosesTheShareUnlockPopup) {
    std::vector<pf::Image*> elements;
    auto* share = make_popup<Shareunlcokpopup>(world, "Shareunlock", elements);
    pf::Object* no = button("Sharenobtn", 0);
    begin();
    UIResolutionSet::Multiplier = 1;
    share->Shareunlockopen();
    // One second lets the opening finish, which takes about 0.85 s, so the tap meets a popup that
    // is fully shown.
    run(1);
    tap(*no);
    run(1.2f);
    EXPECT_FLOAT_EQ(share->object().position().y, 15);
    for (auto* e : elements) EXPECT_EQ(e->color.a, 0);
}

// The string holds one character per coaster, with '1' for one that is owned. Nine ones still
// bring the offer; ten do not.
struct OfferCase {
    int level;
    const char* coasters;  // "Engineunolcked1"
    bool offered;
};

class ResultsShareOffer : public Results, public ::testing::WithParamInterface<OfferCase> {};

// The offer belongs to levels 4, 12 and 20. When it is made, the popup opens at -1, the panel goes
// to 1500 and the level's own key, such as "Sharepopuplevel4", is stored as "True". That key is
// what holds back a second offer. Level 5 gets none, however few coasters are owned.
TEST_P(ResultsShareOffer, TheOfferComesOnceAtItsLevelsWhileFewerThanTenCoastersAreOwned) {
    const OfferCase c = GetParam();
    std::vector<pf::Image*> elements;
    auto* share = make_popup<Shareunlcokpopup>(world, "Shareunlock", elements);
    Menupage::Levelselected = c.level;
    store().set_string("Engineunolcked1", c.coasters);
    begin();
    UIResolutionSet::Multiplier = 1;
    run(0.1f);
    results->Checkshareunlock();
    run(1);
    EXPECT_FLOAT_EQ(share->object().position().y, c.offered ? -1 : 15);
    EXPECT_FLOAT_EQ(panel->local_position().y, c.offered ? 1500 : 0);
    const std::string key = "Sharepopuplevel" + std::to_string(c.level);
    EXPECT_EQ(store().get_string(key) == "True", c.offered);
    if (!c.offered) return;
    // A second completion of the level: the panel stays.
    share->Shareunlockdown();
    // The popup is closed and the panel brought back first, with 1.5 s for both moves to end.
    // Without this, the heights left by the first offer could pass for a second one.
    results->Showlevelcompletepopup();
    run(1.5f);
    results->Checkshareunlock();
    run(1);
    EXPECT_FLOAT_EQ(panel->local_position().y, 0);
    EXPECT_FLOAT_EQ(share->object().position().y, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ResultsShareOffer,
    ::testing::Values(OfferCase{4, "100000000000000", true}, OfferCase{12, "100000000000000", true},
                      OfferCase{20, "111111111000000", true}, OfferCase{12, "111111111100000", false},
                      OfferCase{4, "111111111111111", false}, OfferCase{5, "100000000000000", false}));

// ---- the scene as shipped ----

TEST(ResultsScene, TheShippedSceneCreditsTheLevelAndItsHomeButtonReachesTheMenu) {
    test_support::SceneContext context;
    context.world.system<pf::Resources>().set_content_root(HUD_CONTENT_DIR);
    auto& flow = context.world.system<pf::SceneFlow>();
    flow.set_build_list({"Levelcomplete", "Loading"});
    // With 60 of 100 seconds left, more than half, the level earns three stars. The store is new,
    // so level 25 raises the unlocked count from 0 to 1, a single step.
    Menupage::Levelselected = 25;
    Levelcomplete::Gametimer = 100;
    Levelcomplete::Finishtimer = 60;
    ASSERT_TRUE(flow.load_now("Levelcomplete"));
    // Loading places the objects; the set-up with its credits comes with this first frame, so
    // nothing below can be checked before it.
    context.step();
    ASSERT_TRUE(Levelcomplete::obj);
    Levelcomplete& r = *Levelcomplete::obj;
    // Level 25 reads entry 24, so the list needs at least 25 entries for the reward used below to
    // be its own and not that of a shorter list's end.
    EXPECT_GE(r.AssignScore.size(), 25u);
    for (float reward : r.AssignScore) EXPECT_GT(reward, 0);
    ASSERT_EQ(r.Stars.size(), 3u);
    for (auto& star : r.Stars) ASSERT_TRUE(star);
    ASSERT_TRUE(r.Cam && r.Levelcompletegrp && r.Quitpage && r.Btnsound && r.Completestar &&
                r.Incompletestar);
    ASSERT_TRUE(r.Assignscoretext && r.Assigntotalscoretext && r.Assigntotalcashtext && r.Availablestarstext);
    auto* completion = r.Levelcompletegrp->get_component<pf::AudioSource>();
    ASSERT_TRUE(completion && completion->clip);
    EXPECT_EQ(completion->clip->name(), "Levelcomplete");
    EXPECT_EQ(pf::saved_progress().get_int("Collectedstars"), 3);
    EXPECT_EQ(pf::saved_progress().get_int("Levelsunlocked1"), 1);
    // The expected coins are worked out from the shipped reward, so rewards can be retuned in the
    // content without changing this test, as long as they stay above 0.
    EXPECT_EQ(pf::saved_progress().get_int("Totalcash"), static_cast<int>(std::ceil(r.AssignScore[24])));
    EXPECT_EQ(r.Assigntotalcashtext->text, std::to_string(pf::saved_progress().get_int("Totalcash")));
    // The path looks for Home under the panel, so the button has to remain a child of it and move
    // with it.
    pf::Object* home = context.world.find("Levelcompletegrp/Home");
    ASSERT_NE(home, nullptr);
    context.run(0.1f);
    context.press(*home, *r.Cam);
    context.step();
    context.release(*home, *r.Cam);
    context.run(0.2f);
    EXPECT_EQ(pf::scene::active().name, "Loading");
    EXPECT_EQ(LoadingNew::Levelname, "Menupage");
}

// At level 4 the shipped scene makes the share offer on its own once the stars have spun in: the
// panel slides away and the popup opens in front of the stars, which stay in the panel behind it.
TEST(ResultsScene, TheShippedSceneOffersTheShareAtLevelFourOnceTheStarsAreIn) {
    test_support::SceneContext context;
    context.world.system<pf::Resources>().set_content_root(HUD_CONTENT_DIR);
    auto& flow = context.world.system<pf::SceneFlow>();
    flow.set_build_list({"Levelcomplete", "Loading"});
    Menupage::Levelselected = 4;
    ASSERT_TRUE(flow.load_now("Levelcomplete"));
    context.step();
    ASSERT_TRUE(Levelcomplete::obj && Shareunlcokpopup::obj);
    Levelcomplete& r = *Levelcomplete::obj;
    pf::Object& popup = Shareunlcokpopup::obj->object();
    // The stars finish turning at 1.5 s, so at 1.4 s the panel must still be in place and the
    // offer not yet recorded. One second later both have changed.
    context.run(1.4f);
    EXPECT_FLOAT_EQ(r.Levelcompletegrp->local_position().y, 0) << "the stars are still spinning in";
    EXPECT_NE(pf::saved_progress().get_string("Sharepopuplevel4"), "True");
    context.run(1);
    EXPECT_EQ(pf::saved_progress().get_string("Sharepopuplevel4"), "True");
    EXPECT_FLOAT_EQ(r.Levelcompletegrp->local_position().y, 1500);
    // The height goes through the same scaling the popup uses, because the multiplier in the
    // shipped scene need not be 1.
    EXPECT_FLOAT_EQ(popup.position().y, UIResolutionSet::newPosX(-1));
    // A star taken out of the panel would stay in view when the panel slides away, so its parent
    // is checked as well as its depth. A larger z lies farther from the camera.
    for (auto& star : r.Stars) {
        EXPECT_TRUE(star->object().is_child_of(*r.Levelcompletegrp)) << star->object().name();
        EXPECT_GT(star->object().position().z, popup.position().z) << "behind the popups";
    }
}

}  // namespace
