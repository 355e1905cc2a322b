#pragma once
// The coaster garage, on the garage page's root object. The player browses the fifteen coasters one
// at a time (their models slide out and in, and browsing rests for 1.2 s after each press), reads
// each coaster's speed, trailer and capacity lines, and unlocks a locked one at once and for no
// coins with the buy button, or 3 s after a share. A coaster is unlocked when its character of
// "Engineunolcked1" is '1'.
//
// The component stays awake on an object of its own, so the level page and the return from a level
// reach it while its page is hidden; the models on show stand inside the page and hide with it.
//
// The garage also owns the names of most saved keys, the first-run initialisation of saved progress
// and the level start: the level page's choice becomes the level number and the theme scene's name,
// and the menu is left through "Loading" with the coaster on show as the one ridden.

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"

class Upgradepage : public pf::Component {
public:
    static void describe(pf::Describe<Upgradepage>& d);

    static inline pf::Handle<Upgradepage> Obj;

    // Saved keys (the values are the key strings).
    static inline const std::string Engineunolcked = "Engineunolcked1";
    static inline const std::string Engineunolckednew = "Engineunolckednew1";
    static inline const std::string Collectedstars = "Collectedstars";
    static inline const std::string Sharepopuplevel4 = "Sharepopuplevel4";
    static inline const std::string Sharepopuplevel12 = "Sharepopuplevel12";
    static inline const std::string Sharepopuplevel20 = "Sharepopuplevel20";
    static inline const std::string Totalcash = "Totalcash";
    static inline const std::string IsHandanimshown = "IsHandanimshown";

    // Writes the first-run value of every saved key that is absent; existing values are kept. A
    // coaster string of the older five-coaster layout is widened to fifteen once.
    static void Initializedata();

    static constexpr int k_last_coaster = 14;
    static constexpr float k_browse_lock = 1.2f;  // seconds after a browse before the next is taken

    int Count = 0;         // the coaster on show, 0..14
    bool CanClick = true;  // browsing is taken
    int Availablecash = 0;
    pf::Handle<pf::Object> Twobj;  // the model leaving during a browse
    pf::Vec3 OrgPos;               // where it stood

    // The catalogue, one entry per coaster.
    std::vector<std::string> Speedtextdetails, Trailertextdetails, Capacitydetails;
    std::vector<int> Costdetails;
    std::vector<pf::Handle<pf::Texture>> Allcarts;
    std::vector<pf::Handle<pf::Object>> AllEngines;
    std::vector<pf::Handle<pf::Object>> StartTweensPoint;  // [0] and [1]: the two off-stage points
    pf::Handle<pf::Object> whiteObject;                    // the backdrop behind the model
    std::vector<pf::Handle<pf::Object>> Upgradegrp;
    pf::Handle<pf::Image> Cartobj;
    pf::Handle<pf::Button> Buybtn, Playbtn;
    pf::Handle<pf::Text> Costofengine;
    pf::Handle<pf::Text> Speedtext, Trailerstext, Capacitytext;
    pf::Handle<pf::Object> Fbconnectobj;
    pf::Handle<pf::Object> Sharepopup;  // carries the share offer's popup
    pf::Handle<pf::Camera> Cam;
    // The page that shows and hides; without one, the component's own object.
    pf::Handle<pf::Object> page;
    // The name of each coaster, shown on `coaster_name` beside its detail lines.
    std::vector<std::string> coaster_names;
    pf::Handle<pf::Text> coaster_name;

    void awake() override;
    void start() override;
    void update() override;

    void Upgradeup();
    void Upgradedown();
    void NextbuttonClicked();
    void PreviousbuttonClicked();
    void BuybuttonClicked();
    void Purchaseengine(int Number);
    // Unlocks the coaster whose number `str` holds and shows its buttons.
    void Video_CallBack(std::string str);
    void Purchaseenginedone(int Number);
    // Adds the theme's offset to the level number (at most 25), opens "Loading" for the selected
    // theme's scene, and makes the coaster on show the chosen one.
    void Playbtnclicked();
    void ShowMenuNow();
    void ShowThemeselectionNow();
    void Fbunlock();
    void UnlockengineShare();
    void Unlocknow();
    void Addcoinsnow();
    void GiftVideo_CallBack();
    // Buy or play for coaster `Number`, and the card picture of the coaster on show.
    void Checkengines(int Number);
    void Assigndetails(int Number);
    void Showenginenow();
    void ShowenginenowOld();
    void Hideallengines();
    void HideallenginesA();
    void makeclick() { CanClick = true; }
    void GiftClick() {}
    void checkcash() {}

    // The taps on named objects: every row whose name and condition match acts, in order.
    void touch_targets(const std::string& name);

private:
    void browse(int step);
    void start_level();
    void close_share_popup();
};
