/*
 * Switches between the menu's pages, applies the sound setting and shows the coin total. Buttons
 * call the page methods directly, while update() turns a released tap into a ray and passes the
 * hit object's name to touch_targets(). A page change usually hides the old page at once and
 * brings the next one by a delayed call by name, on this component or on Themeselection and
 * Upgradepage through their static handles. start() must gather Allaudio before it mutes or
 * unmutes, since both walk that list.
 */
#include "menus/menupage.h"

#include <cstdlib>

#include "camera_controls/touch_state.h"
#include "level_ui/uicontrol.h"
#include "menus/levelselectionpage.h"
#include "menus/saved_progress.h"
#include "menus/themeselection.h"
#include "menus/upgradepage.h"
#include "platform/describe.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/world.h"

void Menupage::Addcash(int Amount) {
    game::add_to_stored(pf::saved_progress(), Upgradepage::Totalcash, Amount);
}

int Menupage::Getcash() { return pf::saved_progress().get_int(Upgradepage::Totalcash); }

namespace {

// Targets farther than this from the ray's origin do not react to taps.
constexpr float k_button_ray_length = 100;
constexpr float k_page_delay = 1;  // a tapped target's page follows a second later
constexpr float k_theme_page_away_delay = 0.5f;
constexpr float k_back_delay = 0.25f;
constexpr float k_return_delay = 1;  // after a level, the theme page or the garage a second in
// A stored level count above this sends a returning player to the theme page instead of the
// garage.
constexpr int k_last_level = 25;

void show(const pf::Handle<pf::Object>& o, bool shown) {
    if (o) o->set_active(shown);
}

// The integer formed by `name` from character `from` on (0 when there is none there).
int number_from(const std::string& name, size_t from) {
    // Keeps the pointer below from going past the end of a short name. atoi() stops at the first
    // non-digit, so "Theme3" from 5 gives 3, and text that does not begin with a number gives 0.
    if (from >= name.size()) return 0;
    return std::atoi(name.c_str() + from);
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

void Menupage::describe(pf::Describe<Menupage>& d) {
    d.field("LevelSelect", &Menupage::LevelSelect)
        .field("Up", &Menupage::Up)
        .field("Set", &Menupage::Set)
        .field("Allaudio", &Menupage::Allaudio)
        .field("Mutetex", &Menupage::Mutetex)
        .field("Unmutetex", &Menupage::Unmutetex)
        .field("Soundbtn", &Menupage::Soundbtn)
        .field("Btnsound", &Menupage::Btnsound)
        .field("Ismenu", &Menupage::Ismenu)
        .field("Cam", &Menupage::Cam);
    // The strings given to invoke() in this class, "Menuup", "show_level_select" and
    // "show_settings", are names registered here; renaming one means changing both places.
    d.method("Menuup", &Menupage::Menuup)
        .method("Menudown", &Menupage::Menudown)
        .method("Hiderateshowmenu", &Menupage::Hiderateshowmenu)
        .method("ShowThemesnow", &Menupage::ShowThemesnow)
        .method("ShowUpgradenow", &Menupage::ShowUpgradenow)
        .method("ShowSettingsNow", &Menupage::ShowSettingsNow)
        .method("ShowMenuFromSettings", &Menupage::ShowMenuFromSettings)
        .method("SetTheme", &Menupage::SetTheme)
        .method("showLevelSeclectionNow", &Menupage::showLevelSeclectionNow)
        .method("Themesbackbutton", &Menupage::Themesbackbutton)
        .method("Levelselectionbackbutton", &Menupage::Levelselectionbackbutton)
        .method("Upgradepagebackbutton", &Menupage::Upgradepagebackbutton)
        .method("CheckSound", &Menupage::CheckSound)
        .method("Playbtnsound", &Menupage::Playbtnsound)
        .method("ExitGame", &Menupage::ExitGame)
        .method("Subscribenow", &Menupage::Subscribenow)
        .method("ShowLeaderboard", &Menupage::ShowLeaderboard)
        .method("Showachievements", &Menupage::Showachievements)
        .method("Muteall", &Menupage::Muteall)
        .method("Unmuteall", &Menupage::Unmuteall)
        .method("back_home", &Menupage::back_home)
        .method("show_level_select", &Menupage::show_level_select)
        .method("show_settings", &Menupage::show_settings);
}

void Menupage::awake() {
    obj = this;
    // Done here so that the saved values are initialised before start() reads the level counts.
    Upgradepage::Initializedata();
}

void Menupage::start() {
    UIcontrol::clear_save_point();
    pf::screen::set_never_sleep(true);
    pf::time::set_scale(1);
    // False the first time the menu opens in a run, so the main page stays up. It is set to true
    // below and, being static, makes later openings count as a return from a level.
    if (IsUpgradepageshown) {
        const std::string* counts[] = {
            &Levelselectionpage::Levelsunlocked, &Levelselectionpage::Theme2levelsunlocked,
            &Levelselectionpage::Theme3levelsunlocked, &Levelselectionpage::Theme4levelsunlocked};
        // The stored count is also the number of the highest open level, so that level becomes the
        // selection. A count of 7 leads to the garage and 26 to the theme page, each after a
        // second.
        if (Themeselected >= 1 && Themeselected <= 4)
            Levelselected = pf::saved_progress().get_int(*counts[Themeselected - 1]);
        if (Levelselected > k_last_level)
            invoke_themes_up(k_return_delay);
        else if (Upgradepage::Obj)
            Upgradepage::Obj->invoke("Upgradeup", k_return_delay);
    }
    IsUpgradepageshown = true;
    Allaudio.clear();
    for (pf::Object* root : pf::World::current().roots())
        for (pf::AudioSource* source : root->get_components_in_children<pf::AudioSource>(true))
            Allaudio.emplace_back(source);
    // Ismute outlives the scene but the audio sources are new, so the setting is applied again,
    // together with the matching picture.
    if (Ismute)
        Muteall();
    else
        Unmuteall();
    // Started after the mute setting has been applied, so muted music does not sound briefly.
    if (auto* music = object().get_component<pf::AudioSource>()) {
        music->loop = true;
        music->play();
    }
}

void Menupage::update() {
    pf::Vec2 at;
    // `at` is meaningful only once pointer_released() has returned true, so the ray is built after
    // this test.
    if (!Cam || !game::pointer_released(at)) return;
    pf::Ray ray = Cam->screen_point_to_ray(at);
    auto hit = pf::physics::raycast(ray.origin, ray.direction, k_button_ray_length);
    if (hit && hit->object) touch_targets(hit->object->name());
}

// The tests are separate ifs, not a chain, so a new target's name must be checked against the
// substring tests at the end as well as the exact ones.
void Menupage::touch_targets(const std::string& name) {
    if (name == "Play") {
        Menudown();
        invoke_themes_up(k_page_delay);
        Playbtnsound();
    }
    if (name == "Settings") {
        Menudown();
        invoke("show_settings", k_page_delay);
        Playbtnsound();
    }
    if (name == "Home") {
        show(Set, false);
        invoke("Menuup", k_page_delay);
        Playbtnsound();
    }
    if (name == "Backhome") back_home();
    if (name == "Themebackhome") {
        if (Themeselection::Obj) Themeselection::Obj->Themesdown();
        invoke("Menuup", k_page_delay);
        Playbtnsound();
    }
    if (name == "Upgradehome") {
        if (Upgradepage::Obj) Upgradepage::Obj->Upgradedown();
        invoke("show_level_select", k_page_delay);
        Playbtnsound();
    }
    if (name == "Sound") {
        toggle_sound();
        Playbtnsound();
    }
    // The exclusions keep "Themebackhome" out of this branch. "Lockedtheme4" has a lower-case t
    // and does not match "Theme" in the first place.
    if (contains(name, "Theme") && !contains(name, "Locked") && !contains(name, "back")) {
        // 5 is the length of "Theme", so the name has to begin with it. The theme is stored before
        // the level page appears, because Levelselectionpage::start() reads it to choose the
        // locks.
        Themeselected = number_from(name, 5);
        invoke("show_level_select", k_page_delay);
        // The theme page leaves after half a second, ahead of the level page, which comes after a
        // full one.
        if (Themeselection::Obj) Themeselection::Obj->invoke("Themesdown", k_theme_page_away_delay);
    }
    if (contains(name, "Lockedtheme") && Themeselection::Obj)
        Themeselection::Obj->Purchasetheme(number_from(name, 11));
}

void Menupage::back_home() {
    show(LevelSelect, false);
    invoke_themes_up(k_page_delay);
    Playbtnsound();
}

void Menupage::invoke_themes_up(float delay) {
    // Without a Themeselection nothing is scheduled, and the page the caller has already hidden is
    // not replaced.
    if (Themeselection::Obj) Themeselection::Obj->invoke("Themesup", delay);
}

void Menupage::Menuup() {
    pf::log("Menuup");
    object().set_active(true);
    Ismenu = true;
}

void Menupage::Menudown() {
    // This is the object that carries this component, so callers that go on to invoke(), as the
    // "Settings" tap does, rely on delayed calls still running while it is inactive.
    object().set_active(false);
    pf::log("Menudown");
    Ismenu = false;
}

void Menupage::Hiderateshowmenu() { Menuup(); }

void Menupage::ShowThemesnow() {
    Menudown();
    invoke_themes_up(0);
    Playbtnsound();
}

void Menupage::ShowUpgradenow() {
    Menudown();
    show(Up, true);
    Playbtnsound();
    if (Upgradepage::Obj) Upgradepage::Obj->Upgradeup();
}

void Menupage::ShowSettingsNow() {
    Menudown();
    show(Set, true);
    Playbtnsound();
}

void Menupage::ShowMenuFromSettings() {
    show(Set, false);
    invoke("Menuup", 0);
    Playbtnsound();
}

void Menupage::SetTheme(std::string Themenumber) {
    // "2_5" is cut at index 1 into theme 2 and level content 5. Without an underscore, substr()
    // takes the whole text as the theme and LevelIndex becomes 0.
    size_t cut = Themenumber.find('_');
    Themeselected = std::atoi(Themenumber.substr(0, cut).c_str());
    LevelIndex = cut == std::string::npos ? 0 : std::atoi(Themenumber.c_str() + cut + 1);
}

void Menupage::showLevelSeclectionNow(int Themenumber) {
    // Comes before the page is shown, since a level page starting up reads Themeselected for its
    // locks and offset.
    Themeselected = Themenumber;
    show(LevelSelect, true);
    if (Themeselection::Obj) Themeselection::Obj->invoke("Themesdown", 0);
    Playbtnsound();
}

void Menupage::Themesbackbutton() {
    if (Themeselection::Obj) Themeselection::Obj->Themesdown();
    invoke("Menuup", k_back_delay);
    Playbtnsound();
}

// Leads back to the garage, whereas back_home() leaves the same page for the theme page.
void Menupage::Levelselectionbackbutton() {
    show(LevelSelect, false);
    show(Up, true);
    if (Upgradepage::Obj) Upgradepage::Obj->Upgradeup();
    Playbtnsound();
}

void Menupage::Upgradepagebackbutton() {
    if (Upgradepage::Obj) Upgradepage::Obj->Upgradedown();
    invoke("show_level_select", k_back_delay);
    Playbtnsound();
}

void Menupage::show_level_select() { show(LevelSelect, true); }
void Menupage::show_settings() { show(Set, true); }

void Menupage::CheckSound() {
    // Switched before the click is played, so a click whose source is in Allaudio is heard when
    // sound comes on and silent when it goes off.
    toggle_sound();
    Playbtnsound();
}

void Menupage::Playbtnsound() {
    if (Btnsound) Btnsound->play();
}

void Menupage::ExitGame() { pf::host::request_exit(); }

void Menupage::toggle_sound() {
    if (Ismute)
        Unmuteall();
    else
        Muteall();
}

// Sources are set to volume 0 rather than stopped, so they play on and are heard again from
// wherever they have got to. Empty handles are skipped.
void Menupage::Muteall() {
    for (auto& source : Allaudio)
        if (source) source->set_volume(0);
    set_sound_picture(Unmutetex);
    Ismute = true;
}

void Menupage::Unmuteall() {
    // Sets full volume instead of restoring an earlier one, so a source given a quieter level
    // loses it here.
    for (auto& source : Allaudio)
        if (source) source->set_volume(1);
    set_sound_picture(Mutetex);
    Ismute = false;
}

void Menupage::set_sound_picture(const pf::Handle<pf::Texture>& picture) {
    if (!Soundbtn) return;
    // With no button or no image on it, the sound state still changes and just the picture is left
    // out.
    if (auto* image = Soundbtn->get_component<pf::Image>()) image->picture = picture;
}

void Showcoins::describe(pf::Describe<Showcoins>& d) {
    d.field("Cashtext", &Showcoins::Cashtext);
    d.method("Shownow", &Showcoins::Shownow);
}

void Showcoins::awake() { Obj = this; }

// Addcash() does not refresh this label; while it stays enabled, a new total appears once this is
// called again.
void Showcoins::Shownow() {
    if (Cashtext) Cashtext->text = std::to_string(pf::saved_progress().get_int(Upgradepage::Totalcash));
}

void Checkcashnow::describe(pf::Describe<Checkcashnow>& d) {
    d.field("_Availabletext", &Checkcashnow::_Availabletext);
}

// Reads the total once per enabling, so the label keeps that figure until it is next enabled.
void Checkcashnow::on_enable() {
    if (_Availabletext) _Availabletext->text = std::to_string(Menupage::Getcash());
}

void Canvashandler::describe(pf::Describe<Canvashandler>& d) {
    d.field("_Thiscanvas", &Canvashandler::_Thiscanvas);
}

void Canvashandler::switch_canvas(bool on) {
    if (_Thiscanvas) _Thiscanvas->set_enabled(on);
}

// Theme 3 gives "Theme3"; the number is not checked against k_theme_count.
std::string game::theme_scene_name(int theme) { return "Theme" + std::to_string(theme); }
