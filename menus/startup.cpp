/*
 * Leads from launch to the menu scene through either a welcome popup or a direct request. The
 * popup's Close calls LoadFirstScene a second time, which then finds the welcome key stored and
 * takes the menu path. The controller and the popup reach each other through static handles set in
 * awake, so both must have woken before start runs. A scene listener takes the overlay down when
 * the menu arrives.
 */
#include "menus/startup.h"

#include "menus/saved_progress.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace {

constexpr int k_menu_build_index = 1;

const char* mode_name(pf::scene::LoadMode mode) {
    return mode == pf::scene::LoadMode::Async ? "Async" : "AtOnce";
}

}  // namespace

void AdSetupController::describe(pf::Describe<AdSetupController>& d) {
    d.field("Loading", &AdSetupController::Loading)
        .field("SessionCount", &AdSetupController::SessionCount)
        .field("IsMenuLoaded", &AdSetupController::IsMenuLoaded);
    d.method("LoadFirstScene", &AdSetupController::LoadFirstScene);
}

void AdSetupController::awake() { instance = this; }

void AdSetupController::on_enable() {
    listener_ = pf::scene::add_loaded_listener(
        [this](const pf::scene::SceneInfo& scene, pf::scene::LoadMode mode) { scene_loaded(scene, mode); });
}

void AdSetupController::on_disable() {
    // The listener captures this object, so it must not stay registered once the component is
    // disabled.
    pf::scene::remove_loaded_listener(listener_);
    listener_ = 0;
}

void AdSetupController::start() {
    show_overlay(true);
    LoadFirstScene();
    pf::Store& store = pf::saved_progress();
    // The field keeps the count from before this launch: a stored 4 leaves 4 here and 5 in the
    // store.
    SessionCount = store.get_int(game::k_session_count_key);
    store.set_int(game::k_session_count_key, game::add_wrapping(SessionCount, 1));
}

void AdSetupController::LoadFirstScene() {
    show_overlay(false);
    pf::Store& store = pf::saved_progress();
    // Only the key's presence counts; its value is not read.
    if (store.has_key(game::k_welcome_gift_key)) {
        if (IsMenuLoaded) return;
        pf::log("------OpenMenuScene");
        show_overlay(true);
        start_sequence(OpenMenuScene(0, false));
        return;
    }
    pf::log("------Give welcome gift");
    // Stored before the popup opens, so the call from Close goes on to the menu, and a launch that
    // ends with the popup open does not show it again.
    store.set_string(game::k_welcome_gift_key, "true");
    if (WelcomeGiftPopHandler::instance) WelcomeGiftPopHandler::instance->Open();
}

pf::Sequence AdSetupController::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await pf::wait_seconds(waitTime);
    // Tested after the wait because several sequences may be waiting at once: the first sets the
    // flag and the others end here.
    if (IsMenuLoaded) co_return;
    pf::log(std::string("-------- CallToOpenMenuScene IsFromXml=") + (IsFromXml ? "True" : "False"));
    cancel_invoke("OpenMenuScene");
    pf::scene::load_async(k_menu_build_index);
    IsMenuLoaded = true;
}

void AdSetupController::scene_loaded(const pf::scene::SceneInfo& scene, pf::scene::LoadMode mode) {
    pf::log(std::string("scene loaded: ") + scene.name + ", " + mode_name(mode));
    // Other scenes also reach this listener and leave the overlay as it is.
    if (scene.build_index == k_menu_build_index) show_overlay(false);
}

void AdSetupController::show_overlay(bool shown) {
    if (Loading) Loading->set_active(shown);
}

void WelcomeGiftPopHandler::describe(pf::Describe<WelcomeGiftPopHandler>& d) {
    d.field("PopUp", &WelcomeGiftPopHandler::PopUp).field("ClaimBtn", &WelcomeGiftPopHandler::ClaimBtn);
    d.method("Open", &WelcomeGiftPopHandler::Open)
        .method("Close", &WelcomeGiftPopHandler::Close)
        .method("claimBtnClick", &WelcomeGiftPopHandler::claimBtnClick);
}

void WelcomeGiftPopHandler::awake() {
    instance = this;
    // The handle is stored first, since Open is later called through it on the inactive object.
    object().set_active(false);
}

void WelcomeGiftPopHandler::Open() {
    object().set_active(true);
    if (!PopUp) return;
    // The resting place is set first because the tween runs from height 1000 to where the panel
    // stands.
    PopUp->set_local_position({0, 0, 0});
    pf::tween::move_from(PopUp.get(),
                         {{"y", 1000.0f}, {"time", 0.4f}, {"islocal", true}, {"easetype", "spring"}});
}

void WelcomeGiftPopHandler::claimBtnClick() {
    // Disabled before closing, so one popup takes one claim.
    if (ClaimBtn) ClaimBtn->interactable = false;
    Close();
}

void WelcomeGiftPopHandler::Close() {
    object().set_active(false);
    if (AdSetupController::instance) AdSetupController::instance->LoadFirstScene();
}

void FullScreenController::describe(pf::Describe<FullScreenController>& d) {
    d.method("ShowFullScreen", &FullScreenController::ShowFullScreen);
}

void FullScreenController::awake() {
    if (pf::saved_progress().get_int(game::k_full_screen_key) != 0) return;
    pf::screen::set_full_screen(false);
    invoke("ShowFullScreen", 1);
}

void FullScreenController::ShowFullScreen() {
    pf::screen::set_full_screen(true);
    // Recorded here and not in awake, so a launch that ends before the delayed call repeats the
    // switch next time.
    pf::saved_progress().set_int(game::k_full_screen_key, 1);
}

void DontDestroyOnLoad::awake() { pf::scene::keep_across_loads(object()); }
