/*
 * Holds two views of the game's process-wide statics: a reset that assigns start values, and a
 * table that lets some of them be found by name. The table stores addresses, so a write through an
 * entry changes the live static at once.
 */
#include "content/game_statics.h"

#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "level_ui/levelcomplete.h"
#include "level_ui/popups.h"
#include "level_ui/uicontrol.h"
#include "level_ui/uiresolutionset.h"
#include "menus/exit_popup.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/startup.h"
#include "menus/upgradepage.h"
#include "ride/engine.h"
#include "ride/ride_end.h"
#include "ride/vehicle.h"

namespace game {

// A new static that outlives scenes needs a line here, or its value leaks from one run into the
// next. The start values are repeated by hand, so a changed initialiser has to be changed here as
// well.
void reset_game_statics() {
    Engine::Obj = {};
    clear_ride_end();
    Engine::Savepointpos.clear();
    Engine::Savepointrot.clear();
    // Several start values are not zero or empty, such as this one, the two timers and the loading
    // scene's level name.
    Vehicle::Isstop = true;
    Vehicle::Mee = {};
    Controlsdrag::Dragvalue = 0;
    Controlsdrag::Obj = {};
    Camfollow::Iscamlong = false;
    Camfollow::Obj = {};
    Charactercontrollernew::obj = {};
    UIcontrol::Obj = {};
    UIcontrol::clear_save_point();
    Helplevel::Obj = {};
    Levelcomplete::obj = {};
    Levelcomplete::Gametimer = 60;
    Levelcomplete::Finishtimer = 10;
    Ratepopup::obj = {};
    Shareunlcokpopup::obj = {};
    UIResolutionSet::Multiplier = 0;
    UIResolutionSet::isDefaultResolution = false;
    LoadingNew::Levelname = "Level";
    LoadingNew::Obj = {};
    AdSetupController::instance = {};
    WelcomeGiftPopHandler::instance = {};
    ExitPopUp::instance = {};
    WebViewHandler::instance = {};
    Menupage::obj = {};
    Menupage::reset_statics();
    Showcoins::Obj = {};
    Setttingspage::Obj = {};
    Upgradepage::Obj = {};
}

namespace {

// Coasters count from 0, so this allows fifteen values, while themes and level numbers start at 1.
constexpr int k_last_coaster = 14;
constexpr int k_most_levels = 1000;

// The ranges are only stored here; whoever writes through the target has to apply them. Entries
// without numbers keep the widest int range, which means nothing for flags, text and positions.
// LevelIndex alone accepts -1.
const SettableStatic k_settable[] = {
    {"Menupage.Levelselected", &Menupage::Levelselected, "the level number to play", 1, k_most_levels},
    {"Menupage.Engineselected", &Menupage::Engineselected, "the chosen coaster", 0, k_last_coaster},
    {"Menupage.Themeselected", &Menupage::Themeselected, "the chosen theme", 1, k_theme_count},
    {"Menupage.Leveloffset", &Menupage::Leveloffset, "the theme's level offset", 0, k_most_levels},
    {"Menupage.LevelIndex", &Menupage::LevelIndex, "the level content the level scene opens", -1,
     k_most_levels},
    {"Menupage.Ismute", &Menupage::Ismute, "all sound muted"},
    {"Menupage.IsUpgradepageshown", &Menupage::IsUpgradepageshown,
     "the menu opened before: it reopens as after a level"},
    {"LoadingNew.Levelname", &LoadingNew::Levelname, "the scene the loading scene opens"},
    {"UIcontrol.Savepointpos", &UIcontrol::Savepointpos, "the save point a level starts at (0,0,0: none)"},
    {"UIcontrol.Savepointrot", &UIcontrol::Savepointrot, "the train's rotation there"},
};

}  // namespace

std::span<const SettableStatic> settable_statics() { return k_settable; }

// The match is exact and includes the class prefix: "Menupage.Ismute" is found, "Ismute" gives
// null. The returned pointer refers to the static table, so it stays valid and must not be freed.
const SettableStatic* find_settable_static(std::string_view name) {
    for (const SettableStatic& s : k_settable)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace game
