/*
 * Runs the results scene in two phases. `start` does all the crediting in one pass: it turns the
 * static timers into stars, opens the next level and pays the reward, writing each to saved
 * progress and the totals to the text meshes. After that `update` casts a ray for every released
 * pointer and `click_targets` acts on the name of the object hit. The panel methods only start
 * tweens, so they return before the movement is finished.
 */
#include "level_ui/levelcomplete.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "camera_controls/touch_state.h"
#include "level_ui/level_table.h"
#include "level_ui/popups.h"
#include "level_ui/replay_saving.h"
#include "level_ui/uicontrol.h"
#include "menus/levelselectionpage.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/saved_progress.h"
#include "platform/describe.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

constexpr float k_button_ray_length = 100;
constexpr std::string_view k_collected_stars_key = "Collectedstars";

void set_text(const pf::Handle<pf::TextMesh>& text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

namespace game {

// The half mark is inclusive and the quarter mark is not: with a limit of 60, 30 seconds left
// gives 2, 20 gives 1, and exactly 15 gives 0.
int star_number(float limit, float left) {
    if (left >= 0.5f * limit) return 2;
    if (left > 0.25f * limit) return 1;
    return 0;
}

std::string general_number(float value) {
    char buffer[32];
    // Seven significant digits without trailing zeros; from ten million up the format switches to
    // an exponent, so 12345678 prints as "1.234568e+07".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

float level_reward(const std::vector<float>& table, int level) {
    // The empty case must leave first, since the clamp below would get an upper bound of -1, under
    // its lower one. With three entries, level 5 gives index 2 and level 0 gives index 0.
    if (table.empty()) return 0;
    int index = std::clamp(level - 1, 0, static_cast<int>(table.size()) - 1);
    return table[static_cast<size_t>(index)];
}

}  // namespace game

void Levelcomplete::describe(pf::Describe<Levelcomplete>& d) {
    d.field("Cam", &Levelcomplete::Cam)
        .field("Levelcompletegrp", &Levelcomplete::Levelcompletegrp)
        .field("Quitpage", &Levelcomplete::Quitpage)
        .field("Allobjs", &Levelcomplete::Allobjs)
        .field("Stars", &Levelcomplete::Stars)
        .field("Completestar", &Levelcomplete::Completestar)
        .field("Incompletestar", &Levelcomplete::Incompletestar)
        .field("AssignScore", &Levelcomplete::AssignScore)
        .field("Assignscoretext", &Levelcomplete::Assignscoretext)
        .field("Assigntotalscoretext", &Levelcomplete::Assigntotalscoretext)
        .field("Assigntotalcashtext", &Levelcomplete::Assigntotalcashtext)
        .field("Availablestarstext", &Levelcomplete::Availablestarstext)
        .field("Btnsound", &Levelcomplete::Btnsound)
        .field("Scoretobeassign", &Levelcomplete::Scoretobeassign)
        .field("Totalscoretobeassign", &Levelcomplete::Totalscoretobeassign);
    d.field("replay_note", &Levelcomplete::replay_note).method("save_replay", &Levelcomplete::save_replay);
    d.method("Checkstars", &Levelcomplete::Checkstars)
        .method("Showstars", &Levelcomplete::Showstars)
        .method("Levelcompleteup", &Levelcomplete::Levelcompleteup)
        .method("Levelcompletedown", &Levelcomplete::Levelcompletedown)
        .method("Showlevelcompletepopup", &Levelcomplete::Showlevelcompletepopup)
        .method("Hidelevelcompetepopup", &Levelcomplete::Hidelevelcompetepopup)
        .method("Showquit", &Levelcomplete::Showquit)
        .method("Hidequit", &Levelcomplete::Hidequit)
        .method("Updatecoins", &Levelcomplete::Updatecoins)
        .method("Checkshareunlock", &Levelcomplete::Checkshareunlock)
        .method("Gotomenu", &Levelcomplete::Gotomenu)
        .method("HomeButtonClicked", &Levelcomplete::HomeButtonClicked)
        .method("Checkrate", &Levelcomplete::Checkrate)
        .method("shownow", &Levelcomplete::shownow)
        .method("watchvideoRewardclicked", &Levelcomplete::watchvideoRewardclicked);
}

void Levelcomplete::awake() { obj = this; }

void Levelcomplete::on_destroy() {
    // Another instance may have taken over the handle by now; only this one's own registration is
    // removed.
    if (obj.get() == this) obj = {};
}

void Levelcomplete::start() {
    UIcontrol::clear_save_point();
    // The time scale is shared by all scenes and tutorial steps set it to 0, so it is put back
    // before the tweens below are started.
    pf::time::set_scale(1);
    if (Levelcompletegrp && !Menupage::Ismute)
        if (auto* sound = Levelcompletegrp->get_component<pf::AudioSource>()) sound->play();
    for (auto& element : Allobjs)
        if (element) pf::tween::fade_to(element.get(), {{"a", 0.0f}, {"time", 0.01f}});
    Levelcompleteup();
    // Must run before `credit_reward`, which reads the stored star total for display and would
    // otherwise leave out the stars just won.
    Checkstars();
    open_next_level();
    credit_reward();
}

void Levelcomplete::open_next_level() {
    pf::Store& store = pf::saved_progress();
    int unlocked = store.get_int(Levelselectionpage::Levelsunlocked);
    // Only a level at or beyond the unlock mark moves it, and by one: with 3 unlocked, finishing
    // level 3 stores 4, while replaying level 2 changes nothing.
    if (Menupage::Levelselected >= unlocked) store.set_int(Levelselectionpage::Levelsunlocked, unlocked + 1);
}

void Levelcomplete::credit_reward() {
    pf::Store& store = pf::saved_progress();
    float reward = game::level_reward(AssignScore, Menupage::Levelselected);
    Scoretobeassign = Totalscoretobeassign = reward;
    set_text(Assignscoretext, game::general_number(reward));
    set_text(Assigntotalscoretext, game::general_number(reward));
    // Coins are whole, so a fraction is rounded up: a reward of 12.5 is shown as 12.5 but pays 13.
    // The total is read after this call and so includes the payment.
    Menupage::Addcash(static_cast<int>(std::ceil(reward)));
    int total = Menupage::Getcash();
    set_text(Assigntotalcashtext, std::to_string(total));
    set_text(Availablestarstext, std::to_string(store.get_int(k_collected_stars_key)));
    pf::log("Score ::: " + game::general_number(reward) + ":: " + std::to_string(total));
}

void Levelcomplete::Checkstars() { Showstars(game::star_number(Gametimer, Finishtimer)); }

// `Number` is the index of the last star won, not a count: 1 fills slots 0 and 1 and credits two
// stars. Every call adds to the saved total, so do not call it just to redraw the stars.
void Levelcomplete::Showstars(int Number) {
    game::add_to_stored(pf::saved_progress(), k_collected_stars_key, Number + 1);
    for (size_t i = 0; i < Stars.size(); ++i) {
        pf::SpriteRenderer* star = Stars[i].get();
        // An unassigned slot is skipped but keeps its index, so the stars after it do not shift
        // and the credited number stays the same.
        if (!star) continue;
        if (static_cast<int>(i) <= Number) {
            star->sprite = Completestar;
            pf::tween::rotate_add(&star->object(),
                                  {{"z", 360.0f}, {"time", 1.0f}, {"delay", 0.5f}, {"easetype", "linear"}});
        } else {
            star->sprite = Incompletestar;
            star->object().set_active(false);
        }
    }
}

void Levelcomplete::Levelcompleteup() {
    if (!Levelcompletegrp) return;
    pf::tween::move_to(Levelcompletegrp.get(),
                       {{"y", 0.0f}, {"time", 0.01f}, {"easetype", "Linear"}, {"islocal", true}});
}

void Levelcomplete::Levelcompletedown() {
    float delay = 0;
    // Fades from the last element to the first, each starting 0.05 s after the one before. The
    // delay grows in the loop header, so an empty handle still uses up its turn. The panel leaves
    // at 0.25 s, when the fourth fade ends; later ones are still running then.
    for (auto it = Allobjs.rbegin(); it != Allobjs.rend(); ++it, delay += 0.05f)
        if (*it)
            pf::tween::fade_to(it->get(),
                               {{"a", 0.0f}, {"time", 0.1f}, {"delay", delay}, {"easetype", "linear"}});
    if (Levelcompletegrp)
        pf::tween::move_to(Levelcompletegrp.get(), {{"y", 15.0f}, {"time", 0.01f}, {"delay", 0.25f}});
}

void Levelcomplete::Showlevelcompletepopup() {
    if (!Levelcompletegrp) return;
    pf::tween::move_to(Levelcompletegrp.get(),
                       {{"y", 0.0f}, {"time", 0.25f}, {"easetype", "Linear"}, {"islocal", true}});
}

void Levelcomplete::Hidelevelcompetepopup() {
    if (!Levelcompletegrp) return;
    // Sends the panel far up in local space after a short wait; `Showlevelcompletepopup` is the
    // counterpart that returns it to local y 0.
    pf::tween::move_to(
        Levelcompletegrp.get(),
        {{"y", 1500.0f}, {"time", 0.25f}, {"delay", 0.25f}, {"easetype", "Linear"}, {"islocal", true}});
}

void Levelcomplete::Showquit() {
    if (Quitpage) Quitpage->set_active(true);
    move_aside_for_quit(20);
}

void Levelcomplete::Hidequit() {
    if (Quitpage) Quitpage->set_active(false);
    move_aside_for_quit(0);
}

// Shifts whatever is on show sideways: 20 clears the view for the quit page and 0 brings it back.
// Both moves are absolute, so the panels are expected to rest at x 0, and one that is hidden at
// the time of the call is not moved.
void Levelcomplete::move_aside_for_quit(float x) {
    if (Levelcompletegrp && Levelcompletegrp->active_in_hierarchy())
        pf::tween::move_to(Levelcompletegrp.get(), {{"x", x}, {"time", 0.01f}});
    if (Ratepopup::obj && Ratepopup::obj->Israteshow)
        pf::tween::move_to(&Ratepopup::obj->object(), {{"x", x}, {"time", 0.01f}});
}

void Levelcomplete::Checkshareunlock() {
    pf::Store& store = pf::saved_progress();
    if (game::count_flags(store, "Engineunolcked1") >= k_share_offer_coaster_limit) return;
    const std::pair<int, const char*> offers[] = {
        {4, "Sharepopuplevel4"}, {12, "Sharepopuplevel12"}, {20, "Sharepopuplevel20"}};
    for (const auto& [level, key] : offers) {
        if (Menupage::Levelselected != level || store.get_string(key) == "True") continue;
        // Marked as offered before the popup is asked to open, so a repeated call at this level
        // finds "True" and skips it. The three levels differ, so one call makes at most one offer.
        store.set_string(key, "True");
        Hidelevelcompetepopup();
        if (Shareunlcokpopup::obj) Shareunlcokpopup::obj->invoke("Shareunlockopen", 0);
    }
}

void Levelcomplete::Updatecoins() { set_text(Assigntotalcashtext, std::to_string(Menupage::Getcash())); }

void Levelcomplete::Gotomenu() {
    LoadingNew::Levelname = "Menupage";
    pf::scene::load("Loading");
}

void Levelcomplete::HomeButtonClicked() {
    // The target is set before the load, because the loading scene is the same for every
    // destination.
    LoadingNew::Levelname = "Menupage";
    pf::scene::load_async("Loading");
    click_sound();
}

void Levelcomplete::click_sound() {
    if (Btnsound && !Menupage::Ismute) Btnsound->play();
}

void Levelcomplete::update() {
    pf::Vec2 at;
    // `at` is used only after `pointer_released` has reported a release; without a camera the
    // pointer is not even asked.
    if (!Cam || !game::pointer_released(at)) return;
    ray = Cam->screen_point_to_ray(at);
    hit = pf::physics::raycast(ray.origin, ray.direction, k_button_ray_length);
    if (hit && hit->object) click_targets(std::string(hit->object->name()));
}

// Matches exact, case-sensitive object names, so renaming a button in the scene disconnects it
// here. The names are all different, so one click runs at most one of these blocks.
void Levelcomplete::click_targets(std::string name) {
    if (name == "Next") click_sound();
    if (name == "Home") HomeButtonClicked();
    if (name == "Share") click_sound();
    if (name == "RateNo") {
        // The menu is loaded half a second later, which leaves the popup time to start going down
        // first.
        invoke("Gotomenu", 0.5f);
        if (Ratepopup::obj) Ratepopup::obj->Ratepopupdown();
    }
    if (name == "Rateyes") {
        click_sound();
        if (Ratepopup::obj) Ratepopup::obj->rate_now();
    }
    if (name == "Exityes") {
        // Restores normal speed before leaving, since the scale would otherwise carry over into
        // the next scene.
        pf::time::set_scale(1);
        Gotomenu();
    }
    if (name == "Exitno") Hidequit();
    if (name == "Shareyesbtn") click_sound();
    if (name == "Sharenobtn") {
        // Brings back the panel that `Checkshareunlock` moved away when it made the offer, then
        // closes the popup.
        if (Levelcompletegrp)
            pf::tween::move_to(Levelcompletegrp.get(),
                               {{"y", 0.0f}, {"time", 0.01f}, {"easetype", "Linear"}});
        if (Shareunlcokpopup::obj) Shareunlcokpopup::obj->Shareunlockdown();
    }
}

void Levelcomplete::save_replay() { game::save_replay(replay_note.get()); }
