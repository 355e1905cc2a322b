/*
 * Runs a page on which one model at a time is browsed, unlocked and taken into a level. Count is
 * the shared index: the handlers that step through the models change it, then have Checkengines
 * refresh the buttons and picture and Assigndetails the text lines. Input arrives either through
 * the registered button methods or through update, which casts a ray at a press and hands the name
 * of the object hit to touch_targets. Unlock flags live in the saved store, which Initializedata
 * fills on the first run. Delayed steps are queued with invoke by method name.
 */
#include "menus/upgradepage.h"

#include <algorithm>

#include "camera_controls/touch_state.h"
#include "menus/levelselectionpage.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/saved_progress.h"
#include "menus/sharepopup.h"
#include "menus/themeselection.h"
#include "platform/describe.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

constexpr int k_last_level = 25;
constexpr float k_ray_length = 100;
constexpr float k_turn_speed = 20;  // degrees a second of the model on show
constexpr int k_share_coins = 10000;
constexpr int k_gift_coins = 20000;
constexpr float k_share_wait = 3;  // seconds from a share to its reward

void show(const pf::Handle<pf::Object>& o, bool shown) {
    if (o) o->set_active(shown);
}

// For handles to components such as buttons and images: the whole object is switched, not the
// component alone.
template <class C>
void show(const pf::Handle<C>& c, bool shown) {
    if (c) c->object().set_active(shown);
}

void click() {
    if (Menupage::obj) Menupage::obj->Playbtnsound();
}

// Looks up an index that may lie outside the list and gives null instead of reading past the end.
// The sign is tested before the cast, since -1 as a size_t would become a huge index.
template <class T>
const T* entry(const std::vector<T>& list, int n) {
    return n >= 0 && n < static_cast<int>(list.size()) ? &list[static_cast<size_t>(n)] : nullptr;
}

void store_if_absent(pf::Store& store, const std::string& key, const std::string& value) {
    if (!store.has_key(key)) store.set_string(key, value);
}

void store_if_absent(pf::Store& store, const std::string& key, int value) {
    if (!store.has_key(key)) store.set_int(key, value);
}

}  // namespace

void Upgradepage::Initializedata() {
    pf::Store& store = pf::saved_progress();
    // Has to come before the widening, so that a fresh store also has five characters to extend:
    // "10000" becomes "100000000000000", fifteen flags with the first one set.
    store_if_absent(store, Engineunolcked, "10000");
    // Only the presence of this key is tested here; it marks the widening as done. An older
    // "11000" becomes "110000000000000" once, and without the marker ten more zeros would be added
    // at each call.
    if (!store.has_key(Engineunolckednew)) {
        store.set_string(Engineunolcked, store.get_string(Engineunolcked) + "0000000000");
        store.set_string(Engineunolckednew, "10000");
    }
    store_if_absent(store, Totalcash, 50000);
    store_if_absent(store, Collectedstars, 0);
    for (const std::string* key : {&Sharepopuplevel4, &Sharepopuplevel12, &Sharepopuplevel20})
        store_if_absent(store, *key, "false");
    store_if_absent(store, Themeselection::Themeunlocked, "1000");
    for (const std::string* key :
         {&Levelselectionpage::Levelsunlocked, &Levelselectionpage::Theme2levelsunlocked,
          &Levelselectionpage::Theme3levelsunlocked, &Levelselectionpage::Theme4levelsunlocked})
        store_if_absent(store, *key, 1);
    store_if_absent(store, IsHandanimshown, "false");
}

void Upgradepage::describe(pf::Describe<Upgradepage>& d) {
    d.field("Count", &Upgradepage::Count)
        .field("CanClick", &Upgradepage::CanClick)
        .field("Availablecash", &Upgradepage::Availablecash)
        .field("Twobj", &Upgradepage::Twobj)
        .field("OrgPos", &Upgradepage::OrgPos)
        .field("Speedtextdetails", &Upgradepage::Speedtextdetails)
        .field("Trailertextdetails", &Upgradepage::Trailertextdetails)
        .field("Capacitydetails", &Upgradepage::Capacitydetails)
        .field("Costdetails", &Upgradepage::Costdetails)
        .field("Allcarts", &Upgradepage::Allcarts)
        .field("AllEngines", &Upgradepage::AllEngines)
        .field("StartTweensPoint", &Upgradepage::StartTweensPoint)
        .field("whiteObject", &Upgradepage::whiteObject)
        .field("Upgradegrp", &Upgradepage::Upgradegrp)
        .field("Cartobj", &Upgradepage::Cartobj)
        .field("Buybtn", &Upgradepage::Buybtn)
        .field("Playbtn", &Upgradepage::Playbtn)
        .field("Costofengine", &Upgradepage::Costofengine)
        .field("Speedtext", &Upgradepage::Speedtext)
        .field("Trailerstext", &Upgradepage::Trailerstext)
        .field("Capacitytext", &Upgradepage::Capacitytext)
        .field("Fbconnectobj", &Upgradepage::Fbconnectobj)
        .field("Sharepopup", &Upgradepage::Sharepopup)
        .field("Cam", &Upgradepage::Cam)
        .field("page", &Upgradepage::page)
        .field("coaster_names", &Upgradepage::coaster_names)
        .field("coaster_name", &Upgradepage::coaster_name);
    // The names passed to invoke in this class are plain strings, so a method that is renamed
    // needs the same new spelling here and at its invoke call.
    d.method("Upgradeup", &Upgradepage::Upgradeup).method("Upgradedown", &Upgradepage::Upgradedown);
    d.method("NextbuttonClicked", &Upgradepage::NextbuttonClicked)
        .method("PreviousbuttonClicked", &Upgradepage::PreviousbuttonClicked);
    d.method("BuybuttonClicked", &Upgradepage::BuybuttonClicked)
        .method("Purchaseengine", &Upgradepage::Purchaseengine)
        .method("Video_CallBack", &Upgradepage::Video_CallBack)
        .method("Purchaseenginedone", &Upgradepage::Purchaseenginedone);
    d.method("Playbtnclicked", &Upgradepage::Playbtnclicked)
        .method("ShowMenuNow", &Upgradepage::ShowMenuNow)
        .method("ShowThemeselectionNow", &Upgradepage::ShowThemeselectionNow);
    d.method("Fbunlock", &Upgradepage::Fbunlock)
        .method("UnlockengineShare", &Upgradepage::UnlockengineShare)
        .method("Unlocknow", &Upgradepage::Unlocknow)
        .method("Addcoinsnow", &Upgradepage::Addcoinsnow)
        .method("GiftVideo_CallBack", &Upgradepage::GiftVideo_CallBack);
    d.method("Checkengines", &Upgradepage::Checkengines).method("Assigndetails", &Upgradepage::Assigndetails);
    d.method("Showenginenow", &Upgradepage::Showenginenow)
        .method("ShowenginenowOld", &Upgradepage::ShowenginenowOld)
        .method("Hideallengines", &Upgradepage::Hideallengines)
        .method("HideallenginesA", &Upgradepage::HideallenginesA);
    d.method("makeclick", &Upgradepage::makeclick)
        .method("GiftClick", &Upgradepage::GiftClick)
        .method("checkcash", &Upgradepage::checkcash);
}

void Upgradepage::awake() {
    Obj = this;
    Upgradeup();
}

// Brings the buttons, texts and picture in line with coaster 0. Hideallengines also switches off
// the backdrop, which Showenginenow and ShowenginenowOld switch on again together with the model.
void Upgradepage::start() {
    Count = 0;
    for (const auto& o : Upgradegrp)
        if (o) pf::tween::fade_to(o.get(), {{"a", 0.0f}, {"time", 0.01f}});
    Availablecash = pf::saved_progress().get_int(Totalcash);
    Assigndetails(0);
    Checkengines(Count);
    Hideallengines();
}

void Upgradepage::update() {
    // A model under a hidden parent is not active in the hierarchy and stands still. Scaled by the
    // frame time, 20 degrees a second makes a full turn in 18 seconds at any frame rate.
    if (const auto* shown = entry(AllEngines, Count); shown && *shown && (*shown)->active_in_hierarchy())
        (*shown)->rotate({0, k_turn_speed * pf::time::delta(), 0});
    pf::Vec2 at;
    if (!Cam || !game::pointer_pressed(at)) return;
    pf::Ray ray = Cam->screen_point_to_ray(at);
    auto hit = pf::physics::raycast(ray.origin, ray.direction, k_ray_length);
    if (hit && hit->object) touch_targets(hit->object->name());
}

void Upgradepage::touch_targets(const std::string& name) {
    const auto step_to = [this](int n) {
        Count = n;
        Checkengines(Count);
        Assigndetails(Count);
        click();
    };
    // The cast comes before the subtraction, so an empty list gives -1 and no step, where an
    // unsigned size would wrap round. With 15 entries the last step is from 13 to 14; unlike
    // browse, these two rows stop at the ends.
    if (name == "Next" && Count < static_cast<int>(Costdetails.size()) - 1) step_to(Count + 1);
    if (name == "Previous" && Count > 0) step_to(Count - 1);
    if (name == "Buybutton" && Costofengine && Costofengine->text == "Available") {
        start_level();
        click();
        Menupage::Engineselected = Count;
    }
    if (name == "Buybutton") {
        Purchaseengine(Count);
        click();
    }
    if (name == "ShareYes") {
        close_share_popup();
        Upgradeup();
        // The coins are paid 3 seconds later by Addcoinsnow; ShareNo closes the popup without
        // queueing them.
        invoke("Addcoinsnow", k_share_wait);
    }
    if (name == "ShareNo") {
        Upgradeup();
        close_share_popup();
    }
}

void Upgradepage::close_share_popup() {
    if (!Sharepopup) return;
    // The leading :: is needed because the member Sharepopup hides the class of the same name
    // inside this scope.
    if (auto* popup = Sharepopup->get_component<::Sharepopup>()) popup->Sharepopupdown();
}

void Upgradepage::Upgradeup() {
    invoke("ShowenginenowOld", 0);
    pf::Store& store = pf::saved_progress();
    // Flips only from the exact text "false", which Initializedata stores, so later calls write
    // nothing.
    if (store.get_string(IsHandanimshown) == "false") store.set_string(IsHandanimshown, "true");
}

void Upgradepage::Upgradedown() {
    (page ? *page : object()).set_active(false);
    Hideallengines();
}

void Upgradepage::NextbuttonClicked() { browse(1); }
void Upgradepage::PreviousbuttonClicked() { browse(-1); }

// The model on show leaves towards one off-stage point while the next comes in from the other.
void Upgradepage::browse(int step) {
    if (!CanClick) return;
    const auto* leaving = entry(AllEngines, Count);
    // A step forward leaves towards point 1 and arrives from point 0; a step back swaps the two,
    // so the models appear to travel the other way.
    const auto* away = entry(StartTweensPoint, step > 0 ? 1 : 0);
    const auto* from = entry(StartTweensPoint, step > 0 ? 0 : 1);
    if (leaving && *leaving) {
        Twobj = *leaving;
        // Noted before the tween moves the model, because HideallenginesA puts it back here.
        // Otherwise it would still stand off stage when the player browses round to it again.
        OrgPos = Twobj->position();
        if (away && *away)
            pf::tween::move_to(Twobj.get(), {{"position", (*away)->position()}, {"easetype", "linear"}});
    }
    Count += step;
    // Browsing wraps round: 14 + 1 = 15 becomes 0, and 0 - 1 = -1 becomes 14.
    if (Count > k_last_coaster) Count = 0;
    if (Count < 0) Count = k_last_coaster;
    Checkengines(Count);
    Assigndetails(Count);
    click();
    // Runs after Count has changed, so it shows the arriving model while the leaving one stays
    // visible for its slide.
    Showenginenow();
    const auto* arriving = entry(AllEngines, Count);
    if (arriving && *arriving && from && *from)
        pf::tween::move_from(arriving->get(),
                             {{"position", (*from)->position()}, {"time", 1.0f}, {"easetype", "linear"}});
    CanClick = false;
    // The lock outlasts both the 1 second arrival and the 1 second wait for HideallenginesA. With
    // a shorter one, a second browse could overwrite Twobj and OrgPos before the first model was
    // put back.
    invoke("makeclick", k_browse_lock);
}

void Upgradepage::BuybuttonClicked() {
    Purchaseengine(Count);
    click();
}

void Upgradepage::Purchaseengine(int Number) { Video_CallBack(std::to_string(Number)); }

// The flag is saved before Checkengines reads it back to choose the buttons. Text that does not
// begin with a number gives 0 from atoi and so means the first coaster.
void Upgradepage::Video_CallBack(std::string str) {
    const int n = std::atoi(str.c_str());
    game::set_flag(pf::saved_progress(), Engineunolcked, n);
    Checkengines(n);
}

// Saves the flag without refreshing the buttons; Unlocknow calls Checkengines afterwards for that.
void Upgradepage::Purchaseenginedone(int Number) {
    game::set_flag(pf::saved_progress(), Engineunolcked, Number);
}

void Upgradepage::Playbtnclicked() {
    start_level();
    click();
    Menupage::Engineselected = Count;
}

void Upgradepage::start_level() {
    pf::log("Theme " + std::to_string(Menupage::Themeselected));
    // With an offset of 10, level 8 becomes 18, while level 20 would become 30 and is held at 25.
    Menupage::Levelselected = std::min(Menupage::Levelselected + Menupage::Leveloffset, k_last_level);
    // Set before the load, because the loading scene opens whichever scene this names.
    LoadingNew::Levelname = game::theme_scene_name(Menupage::Themeselected);
    pf::scene::load("Loading");
}

void Upgradepage::ShowMenuNow() {
    if (Menupage::obj) Menupage::obj->invoke("Menuup", 0);
    Upgradedown();
    click();
}

void Upgradepage::ShowThemeselectionNow() {
    if (Menupage::obj) Menupage::obj->showLevelSeclectionNow(1);
    Upgradedown();
    click();
}

void Upgradepage::Fbunlock() {
    show(Fbconnectobj, true);
    // Hiding the parent of the cost text also hides whatever else stands under that parent.
    if (Costofengine && Costofengine->object().parent()) Costofengine->object().parent()->set_active(false);
    show(Buybtn, false);
}

void Upgradepage::UnlockengineShare() {
    // Dropping a pending unlock first means a repeated share restarts the 3 seconds and leaves one
    // unlock queued, not two.
    cancel_invoke("Unlocknow");
    invoke("Unlocknow", k_share_wait);
}

void Upgradepage::Unlocknow() {
    Purchaseenginedone(Count);
    Checkengines(Count);
}

void Upgradepage::Addcoinsnow() { Menupage::Addcash(k_share_coins); }

void Upgradepage::GiftVideo_CallBack() {
    pf::Store& store = pf::saved_progress();
    store.set_int(Totalcash, store.get_int(Totalcash) + k_gift_coins);
}

void Upgradepage::Checkengines(int Number) {
    // Keeps the flag lookup inside the fifteen characters: 20 is read as 14 and -3 as 0. The
    // picture further down goes by Count instead of Number.
    const int n = std::clamp(Number, 0, k_last_coaster);
    if (game::flag_is_set(pf::saved_progress(), Engineunolcked, n)) {
        show(Buybtn, false);
        if (Buybtn) Buybtn->interactable = false;
        show(Playbtn, true);
    } else {
        if (Buybtn) Buybtn->interactable = true;
        show(Buybtn, true);
    }
    if (Cartobj)
        if (const auto* card = entry(Allcarts, Count)) Cartobj->picture = *card;
}

void Upgradepage::Assigndetails(int Number) {
    // A coaster with no entry in a list gets empty text after the label, so the line of the
    // previous coaster does not linger.
    const auto line = [Number](const std::vector<std::string>& list) {
        const std::string* s = entry(list, Number);
        return s ? *s : std::string();
    };
    if (Speedtext) Speedtext->text = "速度    : " + line(Speedtextdetails);
    if (Trailerstext) Trailerstext->text = "拖车  : " + line(Trailertextdetails);
    if (Capacitytext) Capacitytext->text = "容量  : " + line(Capacitydetails);
    if (coaster_name) coaster_name->text = line(coaster_names);
}

void Upgradepage::Hideallengines() {
    show(whiteObject, false);
    for (const auto& e : AllEngines) show(e, false);
}

// Swaps models at once, without a slide: everything is hidden first, then the one at Count is
// shown.
void Upgradepage::ShowenginenowOld() {
    Hideallengines();
    show(whiteObject, true);
    if (const auto* e = entry(AllEngines, Count)) show(*e, true);
}

// Puts off the hiding by 1 second so that two models can be seen during a slide.
void Upgradepage::Showenginenow() {
    invoke("HideallenginesA", 1);
    show(whiteObject, true);
    if (const auto* e = entry(AllEngines, Count)) show(*e, true);
}

// Ends a browse: it hides the model that left and keeps the one at Count. The position is restored
// after the hiding, so the jump back on stage is not seen. The backdrop is left as it is.
void Upgradepage::HideallenginesA() {
    for (const auto& e : AllEngines) show(e, false);
    if (const auto* e = entry(AllEngines, Count)) show(*e, true);
    if (Twobj) Twobj->set_position(OrgPos);
}
