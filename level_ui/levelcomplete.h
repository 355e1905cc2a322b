#pragma once
// The results scene "Levelcomplete". The finish of a level sets the two timers and loads the scene;
// its set-up turns the time left into one to three stars, credits the stars, the level's coin reward
// and the next level to saved progress, and shows the totals. Every credit is stored before the
// first frame, so no button can leave the scene before it is saved.
//
// Its buttons are 3D buttons seen through `Cam`, recognised by the name of the object a pointer ray
// hits (`click_targets`), and interface buttons bound to `HomeButtonClicked` and the panel moves.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

class Levelcomplete : public pf::Component {
public:
    static void describe(pf::Describe<Levelcomplete>& d);

    static inline pf::Handle<Levelcomplete> obj;
    // Written by the level's finish: the level's time limit and the seconds left at the finish.
    static inline float Gametimer = 60;
    static inline float Finishtimer = 10;

    pf::Handle<pf::Camera> Cam;
    pf::Handle<pf::Object> Levelcompletegrp;  // the results panel, with the completion sound
    pf::Handle<pf::Object> Quitpage;
    std::vector<pf::Handle<pf::Object>> Allobjs;  // start transparent; fade out in Levelcompletedown
    // The star slots, in order: pictures in the results panel, so that they go with it and the
    // popups in front of it cover them.
    std::vector<pf::Handle<pf::SpriteRenderer>> Stars;
    pf::Handle<pf::Texture> Completestar, Incompletestar;
    std::vector<float> AssignScore;  // the coin reward of level n at index n - 1
    pf::Handle<pf::TextMesh> Assignscoretext, Assigntotalscoretext, Assigntotalcashtext, Availablestarstext;
    pf::Handle<pf::AudioSource> Btnsound;

    float Scoretobeassign = 0;
    float Totalscoretobeassign = 0;
    pf::Ray ray;
    std::optional<pf::RaycastHit> hit;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    void Checkstars();
    void Showstars(int Number);
    void Levelcompleteup();
    void Levelcompletedown();
    void Showlevelcompletepopup();
    void Hidelevelcompetepopup();
    void Showquit();
    void Hidequit();
    void Updatecoins();
    // Offers the share-to-unlock popup once per installation at levels 4, 12 and 20, while fewer
    // than ten coasters are owned.
    void Checkshareunlock();
    static constexpr int k_share_offer_coaster_limit = 10;
    void Gotomenu();
    void HomeButtonClicked();
    // Keeps the ride just won as a replay; says where on `replay_note`.
    void save_replay();
    pf::Handle<pf::Text> replay_note;
    void Checkrate() {}
    void shownow() {}
    void watchvideoRewardclicked() {}

private:
    void click_targets(std::string name);  // a copy: a button may end the scene that holds its name
    void click_sound();
    void move_aside_for_quit(float x);
    void open_next_level();
    void credit_reward();
};

namespace game {

// The `Number` argument of `Showstars` for `left` seconds left of a `limit`: 2 (three stars) with
// at least half left, 1 (two stars) with more than a quarter left, else 0 (one star).
int star_number(float limit, float left);
// `value` the way a general number format prints it: 150 as "150", 12.5 as "12.5".
std::string general_number(float value);
// The reward of `level` (1-based) in `table`; a level outside the table takes the nearest entry,
// an empty table gives 0.
float level_reward(const std::vector<float>& table, int level);

}  // namespace game
