#pragma once
// The main menu's controller in the menu scene "Menupage". It owns the cross-scene choices that the
// level scenes read (statics that last for one run of the program; the executable's command line
// sets them at the start of a run), runs the first-run initialisation of saved
// progress, restores the level count of the theme the player comes back from, keeps the sound
// switch, and moves between its pages: the main page (its own object), the settings page `Set`, the
// level page `LevelSelect` and the garage `Up`.
//
// Input comes as interface buttons bound to the operations below and as taps on scene objects seen
// through `Cam`, recognised by the object's name (`touch_targets`).

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/render.h"
#include "platform/ui.h"

class Menupage : public pf::Component {
public:
    static void describe(pf::Describe<Menupage>& d);

    static inline pf::Handle<Menupage> obj;
    static inline int Levelselected = 45;  // the level number to play (1-based)
    static inline int Engineselected = 9;  // the chosen coaster, 0..14
    static inline int Themeselected = 2;   // the chosen theme, 1..4
    static inline int Leveloffset = 0;     // 0, 21, 42 or 63 for themes 1..4
    static inline int LevelIndex = -1;     // the level content that the level scene switches on
    static inline bool Ismute = false;
    static inline bool IsUpgradepageshown = false;

    // Every cross-scene choice above back at the value the program starts with.
    static void reset_statics() {
        Levelselected = 45;
        Engineselected = 9;
        Themeselected = 2;
        Leveloffset = 0;
        LevelIndex = -1;
        Ismute = false;
        IsUpgradepageshown = false;
    }

    // The coin account, "Totalcash" in saved progress: plain 32-bit addition with no bound.
    static void Addcash(int Amount);
    static int Getcash();

    pf::Handle<pf::Object> LevelSelect;  // the level page
    pf::Handle<pf::Object> Up;           // the garage page
    pf::Handle<pf::Object> Set;          // the settings page
    std::vector<pf::Handle<pf::AudioSource>> Allaudio;
    pf::Handle<pf::Texture> Mutetex;    // the sound switch while sound is on
    pf::Handle<pf::Texture> Unmutetex;  // and while muted
    pf::Handle<pf::Object> Soundbtn;    // the sound switch (an image)
    pf::Handle<pf::AudioSource> Btnsound;
    bool Ismenu = false;
    pf::Handle<pf::Camera> Cam;

    void awake() override;
    void start() override;
    void update() override;

    void Menuup();
    void Menudown();
    void Hiderateshowmenu();
    void ShowThemesnow();
    void ShowUpgradenow();
    void ShowSettingsNow();
    void ShowMenuFromSettings();
    // "2_5": theme 2, level content 5.
    void SetTheme(std::string Themenumber);
    void showLevelSeclectionNow(int Themenumber);
    void Themesbackbutton();
    void Levelselectionbackbutton();
    void Upgradepagebackbutton();
    void CheckSound();
    void Playbtnsound();
    void ExitGame();
    void Subscribenow() {}
    void ShowLeaderboard() {}
    void Showachievements() {}
    void Muteall();
    void Unmuteall();

    // From the level page back to the theme page, which slides in a second later.
    void back_home();
    // Calls by name of the page operations.
    void show_level_select();
    void show_settings();

    // The taps on named objects: every row whose name test matches acts, in order.
    void touch_targets(const std::string& name);

private:
    void toggle_sound();
    void invoke_themes_up(float delay);
    void set_sound_picture(const pf::Handle<pf::Texture>& picture);
};

// The coin total of saved progress, shown whenever the label is enabled.
class Showcoins : public pf::Component {
public:
    static void describe(pf::Describe<Showcoins>& d);
    static inline pf::Handle<Showcoins> Obj;
    pf::Handle<pf::Text> Cashtext;
    void awake() override;
    void on_enable() override { Shownow(); }
    void Shownow();
};

class Checkcashnow : public pf::Component {
public:
    static void describe(pf::Describe<Checkcashnow>& d);
    pf::Handle<pf::Text> _Availabletext;
    void on_enable() override;
};

// The settings page's instance.
class Setttingspage : public pf::Component {
public:
    static inline pf::Handle<Setttingspage> Obj;
    void start() override { Obj = this; }
};

// A page's canvas draws and takes touches together with its object.
class Canvashandler : public pf::Component {
public:
    static void describe(pf::Describe<Canvashandler>& d);
    pf::Handle<pf::Canvas> _Thiscanvas;
    void on_enable() override { switch_canvas(true); }
    void on_disable() override { switch_canvas(false); }

private:
    void switch_canvas(bool on);
};

namespace game {

constexpr int k_theme_count = 4;

// The level scene of a theme: "Theme" followed by the theme's number.
std::string theme_scene_name(int theme);

}  // namespace game
