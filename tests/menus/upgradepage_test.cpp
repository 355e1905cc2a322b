// The coaster garage on a page built here: buy or play for the coaster on show, browsing with its
// lock, the named touch targets, the rewards and the detail lines.

#include "menus/upgradepage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "menus/menupage.h"
#include "menus/sharepopup.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/coaster_template.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

class GarageTest : public test_support::SceneTest {
protected:
    void SetUp() override {
        Upgradepage::Initializedata();
        pf::Object* root = world.create_object("Garage");
        garage = root->add_component<Upgradepage>();
        garage->Buybtn = button(*root, "Buybtn");
        garage->Playbtn = button(*root, "Playbtn");
        garage->Playbtn->object().set_active(false);
        garage->Speedtext = text(*root, "Speed");
        garage->Trailerstext = text(*root, "Trailers");
        garage->Capacitytext = text(*root, "Capacity");
        garage->Costofengine = text(*world.create_object("Pricepanel", root), "Price");
        for (int i = 0; i < 15; ++i) {
            pf::Object* model = world.create_object("Coaster" + std::to_string(i), root);
            model->set_position({0, 0, 0});
            garage->AllEngines.emplace_back(model);
            garage->Speedtextdetails.push_back("speed " + std::to_string(i));
            garage->Trailertextdetails.push_back("trailers " + std::to_string(i));
            garage->Capacitydetails.push_back("seats " + std::to_string(i));
            garage->Costdetails.push_back(i * 1000);
        }
        for (float x : {-10.0f, 10.0f}) {
            pf::Object* point = world.create_object("Point", root);
            point->set_position({x, 0, 0});
            garage->StartTweensPoint.emplace_back(point);
        }
        step();
    }
    pf::Button* button(pf::Object& parent, const char* name) {
        return world.create_object(name, &parent)->add_component<pf::Button>();
    }
    pf::Text* text(pf::Object& parent, const char* name) {
        return world.create_object(name, &parent)->add_component<pf::Text>();
    }
    bool buy_shown() const { return garage->Buybtn->object().active_self(); }
    bool play_shown() const { return garage->Playbtn->object().active_self(); }
    pf::Store& store() { return pf::saved_progress(); }

    Upgradepage* garage = nullptr;
};

TEST_F(GarageTest, AFreshStoreOffersTheStarterAndTheBuyButtonUnlocksTheNextAtOnceForNoCoins) {
    EXPECT_EQ(garage->Count, 0);
    EXPECT_FALSE(buy_shown());
    EXPECT_TRUE(play_shown());
    EXPECT_FALSE(garage->Buybtn->interactable);
    garage->NextbuttonClicked();
    EXPECT_EQ(garage->Count, 1);
    EXPECT_TRUE(buy_shown());
    EXPECT_TRUE(garage->Buybtn->interactable);
    garage->BuybuttonClicked();
    EXPECT_FALSE(buy_shown());
    EXPECT_TRUE(play_shown());
    EXPECT_EQ(store().get_string("Engineunolcked1"), "110000000000000");
    EXPECT_EQ(store().get_int("Totalcash"), 50000);
}

// Browsing wraps at both ends; a second press within 1.2 s of a browse is dropped, one after it is
// taken. The leaving model is put back where it stood a second after it left.
TEST_F(GarageTest, BrowsingWrapsAndIsLockedForAMomentAfterEachPress) {
    struct Case {
        int from;
        int step;
        float wait;  // before the second press
        int after_first, after_second;
    } cases[] = {
        {14, 1, 1.3f, 0, 1}, {0, -1, 1.3f, 14, 13}, {3, 1, 0.5f, 4, 4},
        {3, -1, 1.1f, 2, 2}, {3, 1, 1.25f, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step) + " after " +
                     std::to_string(c.wait));
        garage->Count = c.from;
        const auto press = [&] {
            c.step > 0 ? garage->NextbuttonClicked() : garage->PreviousbuttonClicked();
        };
        press();
        EXPECT_EQ(garage->Count, c.after_first);
        EXPECT_TRUE(garage->AllEngines[static_cast<size_t>(c.after_first)]->active_self());
        run(c.wait);
        press();
        EXPECT_EQ(garage->Count, c.after_second);
        run(2.5f);
        EXPECT_TRUE(garage->CanClick);
        EXPECT_EQ(garage->AllEngines[static_cast<size_t>(c.from)]->position(), pf::Vec3(0, 0, 0));
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(garage->AllEngines[static_cast<size_t>(i)]->active_self(), i == garage->Count) << i;
    }
}

// The named targets step one coaster without animation and stop at the ends of the cost list.
TEST_F(GarageTest, TheNextAndPreviousTargetsStopAtTheEndsOfTheCostList) {
    struct Case {
        const char* name;
        int from, after;
    } cases[] = {{"Next", 14, 14}, {"Next", 13, 14}, {"Previous", 0, 0}, {"Previous", 1, 0}, {"Nextx", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.from));
        garage->Count = c.from;
        garage->Assigndetails(c.from);
        garage->touch_targets(c.name);
        EXPECT_EQ(garage->Count, c.after);
        EXPECT_TRUE(garage->CanClick);
        EXPECT_EQ(garage->Speedtext->text, "速度    : speed " + std::to_string(c.after))
            << "unchanged at an end";
    }
}

TEST_F(GarageTest, TheDetailLinesCarryTheirCaptions) {
    garage->Assigndetails(7);
    EXPECT_EQ(garage->Speedtext->text, "速度    : speed 7");
    EXPECT_EQ(garage->Trailerstext->text, "拖车  : trailers 7");
    EXPECT_EQ(garage->Capacitytext->text, "容量  : seats 7");
}

TEST_F(GarageTest, RewardsAddTheirCoins) {
    garage->GiftVideo_CallBack();
    EXPECT_EQ(store().get_int("Totalcash"), 70000);
    garage->touch_targets("ShareYes");
    garage->touch_targets("ShareYes");
    run(2.9f);
    EXPECT_EQ(store().get_int("Totalcash"), 70000);
    run(0.2f);
    EXPECT_EQ(store().get_int("Totalcash"), 90000) << "each tap grants its own coins";
}

// A second share within the 3 s restarts the wait; the coaster on show when it ends is unlocked.
TEST_F(GarageTest, ShareToUnlockWaitsThreeSecondsFromTheLastShare) {
    garage->Count = 5;
    garage->UnlockengineShare();
    run(2);
    garage->UnlockengineShare();
    run(2);
    EXPECT_FALSE(store().get_string("Engineunolcked1")[5] == '1');
    run(1.1f);
    EXPECT_EQ(store().get_string("Engineunolcked1"), "100001000000000");
    EXPECT_FALSE(buy_shown());
}

TEST_F(GarageTest, TheBuyTargetStartsTheLevelOnlyWhenThePriceReadsAvailable) {
    garage->Count = 2;
    Menupage::Levelselected = 3;
    Menupage::Leveloffset = 21;
    garage->touch_targets("Buybutton");
    EXPECT_EQ(Menupage::Levelselected, 3);
    EXPECT_EQ(store().get_string("Engineunolcked1"), "101000000000000");
    garage->Costofengine->text = "Available";
    garage->touch_targets("Buybutton");
    EXPECT_EQ(Menupage::Levelselected, 24);
    EXPECT_EQ(Menupage::Engineselected, 2);
}

}  // namespace

namespace {

// The shipped menu scene, opened and played one frame.
void open_shipped_menu(test_support::SceneContext& context) {
    context.world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
    context.world.system<pf::SceneFlow>().set_build_list({"Menupage", "Loading"});
    ASSERT_TRUE(context.world.system<pf::SceneFlow>().load_now("Menupage"));
    context.step();
}

// The shipped garage's lines are true of the coaster templates: the cap, the trailers behind the
// lead car and the seats of the cars kept; a hard coaster says so on its speed line.
TEST(ShippedGarage, TheDetailLinesDescribeTheCoastersOfTheStore) {
    test_support::SceneContext context;
    ASSERT_NO_FATAL_FAILURE(open_shipped_menu(context));
    Menupage::obj->ShowUpgradenow();
    context.step();
    Upgradepage* garage = Upgradepage::Obj.get();
    ASSERT_TRUE(garage);
    const auto& coasters = game::coaster::coasters();
    ASSERT_EQ(garage->Speedtextdetails.size(), coasters.size());
    ASSERT_EQ(garage->Trailertextdetails.size(), coasters.size());
    ASSERT_EQ(garage->Capacitydetails.size(), coasters.size());
    ASSERT_EQ(garage->Costdetails.size(), coasters.size());
    for (size_t i = 0; i < coasters.size(); ++i) {
        SCOPED_TRACE("coaster " + std::to_string(i));
        const game::coaster::Shape& shape = coasters[i].shape;
        char cap[32];
        std::snprintf(cap, sizeof cap, "%g m/s", shape.maxspeed);
        const std::string& speed = garage->Speedtextdetails[i];
        EXPECT_EQ(speed.rfind(cap, 0), 0u) << speed;
        EXPECT_EQ(speed.find("hard") != std::string::npos, coasters[i].hard) << speed;
        EXPECT_EQ(garage->Trailertextdetails[i], std::to_string(shape.nooftrailers - 1));
        EXPECT_EQ(garage->Capacitydetails[i], std::to_string(game::coaster::capacity(shape)));
    }
    EXPECT_EQ(garage->Speedtext->text, "速度    : " + garage->Speedtextdetails[0]);
    EXPECT_TRUE(garage->Playbtn->object().active_self());
    EXPECT_FALSE(garage->Buybtn->object().active_self());
}

// The garage shows the model of the coaster on show on its backdrop, turning slowly, and no other.
TEST(ShippedGarage, TheCoasterOnShowStandsTurningOnTheBackdrop) {
    test_support::SceneContext context;
    ASSERT_NO_FATAL_FAILURE(open_shipped_menu(context));
    Menupage::obj->ShowUpgradenow();
    context.step(2);
    Upgradepage* garage = Upgradepage::Obj.get();
    ASSERT_TRUE(garage);
    ASSERT_EQ(garage->AllEngines.size(), 15u);
    ASSERT_TRUE(garage->whiteObject);
    EXPECT_TRUE(garage->whiteObject->active_in_hierarchy());
    for (size_t i = 0; i < 15; ++i) {
        ASSERT_TRUE(garage->AllEngines[i]) << i;
        EXPECT_EQ(garage->AllEngines[i]->active_in_hierarchy(), i == 0) << i;
        EXPECT_FALSE(garage->AllEngines[i]->get_components_in_children<pf::MeshRenderer>(true).empty()) << i;
    }
    const float before = garage->AllEngines[0]->local_euler_angles().y;
    context.run(1);
    const float turned = std::fmod(garage->AllEngines[0]->local_euler_angles().y - before + 360.0f, 360.0f);
    EXPECT_GT(turned, 5.0f);
    EXPECT_LT(turned, 60.0f);
    garage->NextbuttonClicked();
    context.run(1.5f);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(garage->AllEngines[i]->active_in_hierarchy(), i == 1) << i;
}

// The share offer opens at height 0 with its parts faded in one after another; both of its answers
// close it again (the parts fade out from the last, the panel parks a second later), and only the
// yes brings 10000 coins, three seconds after the tap.
TEST(ShippedGarage, TheShareOfferOpensAndEitherAnswerClosesIt) {
    for (const char* answer : {"ShareYes", "ShareNo"}) {
        SCOPED_TRACE(answer);
        test_support::SceneContext context;
        ASSERT_NO_FATAL_FAILURE(open_shipped_menu(context));
        Upgradepage* garage = Upgradepage::Obj.get();
        ASSERT_TRUE(garage && garage->Sharepopup);
        pf::Object* popup = garage->Sharepopup.get();
        auto* share = popup->get_component<Sharepopup>();
        ASSERT_TRUE(share);
        ASSERT_EQ(share->Allobjs.size(), 5u);
        auto alpha = [&](size_t i) {
            return share->Allobjs[i]->get_component_in_children<pf::MeshRenderer>()->color.a;
        };
        EXPECT_EQ(popup->position().y, 15);
        EXPECT_EQ(alpha(0), 0);
        Menupage::obj->ShowUpgradenow();
        share->Sharepopupopen();
        context.run(0.05f);
        EXPECT_EQ(popup->position().y, 0);
        context.run(0.3f);
        EXPECT_EQ(alpha(0), 1);
        EXPECT_EQ(alpha(4), 0) << "the last part comes in 0.6 s after the first";
        context.run(0.6f);
        EXPECT_EQ(alpha(4), 1);
        garage->touch_targets(answer);
        context.run(0.2f);
        EXPECT_EQ(alpha(4), 0);
        EXPECT_EQ(alpha(0), 1);
        context.run(0.4f);
        EXPECT_EQ(alpha(0), 0);
        EXPECT_EQ(popup->position().y, 0);
        context.run(0.5f);
        EXPECT_EQ(popup->position().y, 15);
        context.run(2.0f);
        EXPECT_EQ(pf::saved_progress().get_int("Totalcash"),
                  std::string(answer) == "ShareYes" ? 60000 : 50000);
    }
}

// The level page's garage button leads to the garage, whose unlocked coasters lead back to the level
// page; the coaster's name shows beside its lines.
TEST(ShippedGarage, TheGarageNamesTheCoasterOnShow) {
    test_support::SceneContext context;
    ASSERT_NO_FATAL_FAILURE(open_shipped_menu(context));
    Upgradepage* garage = Upgradepage::Obj.get();
    ASSERT_TRUE(garage && garage->coaster_name);
    ASSERT_EQ(garage->coaster_names.size(), 15u);
    EXPECT_EQ(garage->coaster_name->text, garage->coaster_names[0]);
    garage->NextbuttonClicked();
    EXPECT_EQ(garage->coaster_name->text, garage->coaster_names[1]);
    EXPECT_NE(garage->coaster_names[1], garage->coaster_names[0]);
    EXPECT_EQ(garage->Costofengine->object().parent(), &garage->Buybtn->object())
        << "the price hides with the buy button";
}

}  // namespace

namespace {

// The garage's page stands beside its model at the right edge of a wide screen and below it at the
// bottom of a tall one, whole on the screen either way, and follows the window when it changes shape.
TEST(ShippedGarage, ThePageStandsBesideTheModelOrBelowIt) {
    test_support::SceneContext context;
    ASSERT_NO_FATAL_FAILURE(open_shipped_menu(context));
    Menupage::obj->ShowUpgradenow();
    struct Case {
        int width, height;
        bool beside;
    } cases[] = {
        {1280, 720, true}, {540, 1200, false}, {1600, 500, true}, {1080, 2340, false}, {1280, 720, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        context.set_screen_size(c.width, c.height);
        context.step();
        const pf::Rect panel = context.world.find("Garage/Panel")->get_component<pf::UiRect>()->screen_rect();
        EXPECT_GE(panel.min.x, 0);
        EXPECT_LE(panel.max.x, c.width);
        EXPECT_GE(panel.min.y, 0);
        EXPECT_LE(panel.max.y, c.height);
        if (c.beside) {
            EXPECT_GT(panel.min.x, c.width / 2.0f) << "the right half";
        } else {
            EXPECT_LT(panel.max.y, c.height / 2.0f + 20) << "the bottom half";
            EXPECT_NEAR(panel.center().x, c.width / 2.0f, 1);
        }
    }
}

}  // namespace
