// The start-up scene as the game ships it: the first and later launches, the menu request, the
// welcome popup, the first-launch full-screen switch, the back-key popup and the host's messages.

#include "menus/startup.h"

#include <gtest/gtest.h>

#include "menus/exit_popup.h"
#include "platform/host.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "runtime/core/host_bridge.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

// Notes whether the welcome key was already stored each time its object is shown.
class Shownwatch : public pf::Component {
public:
    // Gains one entry per showing, so its length tells how often the object was shown as well as
    // what the store held each time.
    std::vector<bool> key_stored_when_shown;
    void on_enable() override {
        key_stored_when_shown.push_back(pf::saved_progress().has_key("IsGotWelcomeGift"));
    }
};

// Runs the start-up scene from the menus' content directory. A test prepares the store first, then
// calls open(), then steps frames; what the scene decides in its first frames depends on the keys
// it finds.
class Startup : public test_support::SceneTest {
protected:
    void SetUp() override {
        pf::TypeRegistry::global().add<Shownwatch>("Shownwatch");
        world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        // The order gives the build indices: Menupage is 1, the index whose loading hides the
        // overlay.
        flow.set_build_list({"Startup", "Menupage"});
        // The menu scene consists of one object named Menu, enough for a test to see that the
        // scene was built.
        flow.register_scene("Menupage",
                            [](pf::Object& holder) { holder.world().create_object("Menu", &holder); });
        // Fixes the layout, since tap() presses at positions computed from the screen rectangles.
        set_screen_size(1280, 720);
    }
    // Loads the scene without running a frame, so a test can still act between creation and the
    // first step.
    void open() {
        // A failed ASSERT ends open() alone; the test itself would carry on with controller still
        // null.
        ASSERT_TRUE(flow.load_now("Startup"));
        controller = AdSetupController::instance.get();
        ASSERT_NE(controller, nullptr);
    }
    // Must come before open(). It stores what an earlier launch leaves behind: one session, the
    // welcome gift given and the full-screen switch done. Without the gift key the welcome popup
    // would hold back the menu.
    void later_launch() {
        store().set_int("SessionCount", 1);
        store().set_string("IsGotWelcomeGift", "true");
        store().set_int("EnableFullScreen", 1);
    }
    pf::Store& store() { return pf::saved_progress(); }
    // find() passes over inactive objects, so a hidden object and an absent one both count as not
    // shown.
    bool shown(const char* path) { return world.find(path) != nullptr; }
    bool overlay_shown() { return shown("Startup/Loading"); }
    // Counts requests by their log line, so the text has to match the controller's message
    // exactly.
    int menu_requests() { return logged_count("-------- CallToOpenMenuScene IsFromXml=False"); }
    // Presses and releases at the centre of the object's rectangle, with a frame after each so
    // that the interface handles them as two events. The object must be active and have a UiRect;
    // one that is still moving or scaling may be missed, hence the waits before taps.
    void tap(const char* path) {
        pf::Object* o = world.find(path);
        ASSERT_NE(o, nullptr) << path;
        pf::Vec2 at = o->get_component<pf::UiRect>()->screen_rect().center();
        press(at);
        step();
        release(at);
        step();
    }

    pf::SceneFlow& flow = world.system<pf::SceneFlow>();
    // Null until open() has run.
    AdSetupController* controller = nullptr;
};

TEST_F(Startup, TheFirstLaunchShowsTheWelcomePopupAndRequestsNothing) {
    open();
    step();
    EXPECT_EQ(store().get_int("SessionCount"), 1);
    // The controller keeps the count it read, while the store already holds the next one: 0 here
    // against a stored 1, and 1 against 2 on the following launch.
    EXPECT_EQ(controller->SessionCount, 0);
    EXPECT_EQ(store().get_string("IsGotWelcomeGift"), "true");
    EXPECT_TRUE(shown("Welcome/Panel"));
    EXPECT_FALSE(overlay_shown());
    EXPECT_TRUE(logged("------Give welcome gift"));
    // Three seconds are far more than the menu needs on a later launch, so its absence shows that
    // the popup holds it back.
    run(3);
    EXPECT_EQ(pf::scene::active().name, "Startup");
    EXPECT_EQ(menu_requests(), 0);
    EXPECT_FALSE(controller->IsMenuLoaded);
}

TEST_F(Startup, TheWelcomeKeyIsStoredBeforeThePopupOpens) {
    // No frame runs between loading and adding the watcher; after the first step the popup would
    // already be open.
    ASSERT_TRUE(flow.load_now("Startup"));
    // The popup hid itself at creation; a watcher on it sees the store at the moment it opens.
    pf::Object* popup = nullptr;
    // Walks the roots because find() would not return the hidden popup.
    for (pf::Object* root : world.roots())
        if (root->name() == "Welcome") popup = root;
    ASSERT_NE(popup, nullptr);
    // If the popup were already active, the watcher would record its own adding and not the
    // opening.
    ASSERT_FALSE(popup->active_self());
    auto* watch = popup->add_component<Shownwatch>();
    step();
    // One entry that is true: the popup opened once, and the key was there by then.
    EXPECT_EQ(watch->key_stored_when_shown, std::vector<bool>{true});
}

TEST_F(Startup, ClaimingTheGiftLeadsToTheMenuBehindTheOverlay) {
    open();
    run(0.6f);  // the panel has dropped in
    tap("Welcome/Panel/Claim");
    EXPECT_FALSE(shown("Welcome"));
    // The claim button is switched off by the claim, so another tap on it cannot claim again.
    EXPECT_FALSE(WelcomeGiftPopHandler::instance->ClaimBtn->interactable);
    EXPECT_TRUE(overlay_shown()) << "the overlay covers the wait for the menu";
    EXPECT_EQ(store().get_int("Totalcash"), 0) << "the popup grants nothing itself";
    run(0.2f);
    EXPECT_EQ(pf::scene::active().name, "Menupage");
    EXPECT_EQ(menu_requests(), 1);
    EXPECT_TRUE(shown("Menu"));
    EXPECT_TRUE(AdSetupController::instance) << "the start-up object lives on";
    EXPECT_FALSE(overlay_shown()) << "hidden once build index 1 has loaded";
}

TEST_F(Startup, ALaterLaunchRequestsTheMenuOneFrameAfterStartUp) {
    later_launch();
    open();
    // The first frame puts up the overlay but makes no request and leaves no load pending; the
    // request follows in the second.
    step();
    EXPECT_TRUE(overlay_shown());
    EXPECT_FALSE(shown("Welcome"));
    EXPECT_EQ(menu_requests(), 0);
    EXPECT_FALSE(flow.pending());
    step();
    EXPECT_EQ(menu_requests(), 1);
    EXPECT_TRUE(controller->IsMenuLoaded);
    EXPECT_EQ(controller->SessionCount, 1);
    EXPECT_EQ(store().get_int("SessionCount"), 2);
    run(0.2f);
    EXPECT_EQ(pf::scene::active().build_index, 1);
    EXPECT_FALSE(overlay_shown());
    EXPECT_TRUE(logged("scene loaded: Menupage, Async"));
}

TEST_F(Startup, TheMenuIsRequestedOnlyOnceHoweverOftenTheStartUpDecides) {
    later_launch();
    open();
    // The scene's own start-up begins one sequence and this call a second. Both wait a frame and
    // both reach OpenMenuScene, but one request comes out of them.
    controller->LoadFirstScene();  // before the first frame: a second sequence waits alongside
    step(2);
    controller->LoadFirstScene();  // after the request
    run(0.5f);
    controller->LoadFirstScene();  // after the menu loaded
    run(0.5f);
    EXPECT_EQ(menu_requests(), 1);
    EXPECT_EQ(logged_count("------OpenMenuScene"), 2) << "the third call stops at IsMenuLoaded";
    EXPECT_EQ(logged_count("scene loaded: Menupage, Async"), 1);
}

TEST_F(Startup, OnlyTheFirstLaunchSwitchesToFullScreenASecondLater) {
    struct Case {
        // None means the key is absent, which is treated like a stored 0: a first launch.
        std::optional<int> stored;
        bool full_before;
        bool at_half_second, at_two_seconds;
        int stored_after;
    } cases[] = {
        {std::nullopt, true, false, true, 1},
        {std::nullopt, false, false, true, 1},
        {0, true, false, true, 1},
        {1, true, true, true, 1},
        {1, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Each case gets its own world and store. The calls below must go through context, because
        // the fixture's own run() would advance a different world.
        test_support::SceneContext context;
        if (c.stored) pf::saved_progress().set_int("EnableFullScreen", *c.stored);
        pf::screen::set_full_screen(c.full_before);
        context.world.create_object("Screen")->add_component<FullScreenController>();
        context.run(0.5f);
        // On a first launch the screen is windowed at this point even if it began full, as in the
        // first row; with a stored 1 it stays as it was.
        EXPECT_EQ(pf::screen::full_screen(), c.at_half_second);
        // Two seconds in total, past the switch that comes after one.
        context.run(1.5f);
        EXPECT_EQ(pf::screen::full_screen(), c.at_two_seconds);
        EXPECT_EQ(pf::saved_progress().get_int("EnableFullScreen"), c.stored_after);
    }
}

TEST_F(Startup, TheBackKeyOpensClosesAndReopensTheExitPopup) {
    // The first launch stays in the start-up scene, under the welcome popup.
    open();
    ExitPopUp* popup = ExitPopUp::instance.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ExitInNoNet->active_self());
    // The third press matters most: it shows that a closed popup starts its animation over and
    // does not reappear in its finished state.
    const bool open_after[] = {true, false, true};
    for (bool expected : open_after) {
        key("escape", true);
        step();
        key("escape", false);
        EXPECT_EQ(popup->isNativeExtiOpened, expected);
        EXPECT_EQ(popup->ExitInNoNet->active_self(), expected);
        // A closed popup has no animation to check.
        if (!expected) continue;
        // Each opening replays the drop-in from 1000 up and the two pop-ins from nothing.
        EXPECT_NEAR(popup->PopUp->local_position().y, 1000, 1e-3);
        EXPECT_EQ(popup->YesBtn->local_scale().x, 0);
        EXPECT_EQ(popup->NoBtn->local_scale().y, 0);
        run(0.3f);
        EXPECT_EQ(popup->YesBtn->local_scale().x, 0) << "the yes button waits 0.4 s";
        // 1.3 seconds after opening, the panel and both buttons have come to rest.
        run(1);
        EXPECT_NEAR(popup->PopUp->local_position().y, 0, 1e-3);
        EXPECT_NEAR(popup->YesBtn->local_scale().x, 1, 1e-3);
        EXPECT_NEAR(popup->NoBtn->local_scale().x, 1, 1e-3);
    }
    // The back key opens and closes the popup; ending the program takes the yes button.
    EXPECT_FALSE(pf::host::exit_requested());
}

TEST_F(Startup, TheExitPopupsButtonsCloseItOrEndTheProgram) {
    // The first launch stays in the start-up scene, under the welcome popup.
    open();
    key("escape", true);
    step();
    key("escape", false);
    // Lets the buttons grow from nothing to full size before one is tapped.
    run(1.5f);
    tap("Exitpopup/Exitinnonet/Panel/No");
    EXPECT_FALSE(ExitPopUp::instance->isNativeExtiOpened);
    EXPECT_FALSE(shown("Exitpopup/Exitinnonet"));
    EXPECT_FALSE(pf::host::exit_requested());
    EXPECT_TRUE(shown("Welcome")) << "the claim button beneath the no button was not pressed";
    key("escape", true);
    step();
    key("escape", false);
    run(1.5f);
    tap("Exitpopup/Exitinnonet/Panel/Yes");
    // The exit is recorded as a request, so the test can read it while the process keeps running.
    EXPECT_TRUE(pf::host::exit_requested());
}

TEST_F(Startup, HostMessagesOpenStorePagesEndTheProgramAndHideTheWebView) {
    later_launch();
    open();
    std::vector<std::string> opened;
    bool can_open = true;
    // Captures both locals by reference, so changing can_open later alters the answer of the
    // opener already installed.
    pf::host::set_url_opener([&](std::string_view url) {
        opened.emplace_back(url);
        return can_open;
    });
    // Host messages reach the handler through this object's name and a method name.
    pf::Object* receiver = world.find("WebViewHandler");
    ASSERT_NE(receiver, nullptr);
    // The id is percent-encoded to remain a single query value: in "a b&c=d" the space becomes
    // %20, '&' becomes %26 and '=' becomes %3D, while letters, digits, '.', '-', '_' and '~' pass
    // unchanged. An empty id still opens an address.
    struct Case {
        const char* id;
        const char* address;
    } cases[] = {
        {"abc", "market://details?id=abc"},
        {"com.example.coaster_2", "market://details?id=com.example.coaster_2"},
        {"a b&c=d", "market://details?id=a%20b%26c%3Dd"},
        {"x;rm -rf ~", "market://details?id=x%3Brm%20-rf%20~"},
        {"", "market://details?id="},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(receiver->send_message("OpenLink", pf::Value(std::string(c.id))));
        EXPECT_EQ(opened, std::vector<std::string>{c.address});
    }
    // Has to stand before the refused link below, whose message would stay in the log.
    EXPECT_FALSE(logged("could not open"));
    can_open = false;
    receiver->send_message("OpenLink", pf::Value(std::string("abc")));
    EXPECT_TRUE(logged("could not open market://details?id=abc"));

    WebViewHandler* handler = WebViewHandler::instance.get();
    handler->showWebView = handler->showExitView = true;
    receiver->send_message("hide_web_view", pf::Value(std::string("ignored")));
    EXPECT_FALSE(handler->showWebView);
    EXPECT_FALSE(handler->showExitView);
    // Hiding the web view must not count as leaving the program.
    EXPECT_FALSE(pf::host::exit_requested());
    receiver->send_message("ExitApp", pf::Value(std::string("ignored")));
    EXPECT_TRUE(pf::host::exit_requested());
}

// No opener is installed here, so the link ends in the same log line as a refused one.
TEST_F(Startup, WithoutAnOpenerALinkIsOnlyLogged) {
    later_launch();
    open();
    world.find("WebViewHandler")->send_message("OpenLink", pf::Value(std::string("abc")));
    EXPECT_TRUE(logged("OpenLink abc"));
    EXPECT_TRUE(logged("could not open market://details?id=abc"));
}

}  // namespace
