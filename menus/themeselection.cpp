/*
 * Shows which themes are open, what the locked ones cost, and opens them when the star total is
 * high enough. Showstars is the central refresh: it reads the stars, lets Unlockautomatic open at
 * most one theme, then redraws every entry from the saved flags. A purchase sets its flag and goes
 * through the same refresh. The lists run in parallel by theme index from 0, and the store holds
 * what is open.
 */
#include "menus/themeselection.h"

#include "menus/menupage.h"
#include "menus/saved_progress.h"
#include "menus/upgradepage.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace {

constexpr float k_slide_time = 0.25f;
constexpr float k_away_height = 1500;

template <class T>
T* at(const std::vector<pf::Handle<T>>& list, int k) {
    // Lists may be shorter than the number of themes; an index outside one gives null, which
    // callers skip.
    return k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)].get() : nullptr;
}

void set_text(const std::vector<pf::Handle<pf::Text>>& list, int k, const std::string& text) {
    if (pf::Text* t = at(list, k)) t->text = text;
}

// The star price of theme index k; 0 past the end of the list.
int price_at(const std::vector<int>& prices, int k) {
    return k >= 0 && k < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(k)] : 0;
}

// The theme index aimed at by the automatic step with `count` themes open, or -1.
int aimed_theme(int count) {
    // The count picks the target, not the first locked flag: with one theme open it is index 2
    // (theme 3), then index 1 (theme 2), then index 3 (theme 4). Zero or four open themes give no
    // target.
    switch (count) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

void Themeselection::describe(pf::Describe<Themeselection>& d) {
    d.field("Allthemesobj", &Themeselection::Allthemesobj)
        .field("Allthemes", &Themeselection::Allthemes)
        .field("Lockobj", &Themeselection::Lockobj)
        .field("Allleveltext", &Themeselection::Allleveltext)
        .field("Themestarstext", &Themeselection::Themestarstext)
        .field("Themeunlcokprice", &Themeselection::Themeunlcokprice)
        .field("Availablestars", &Themeselection::Availablestars);
    d.method("Themesup", &Themeselection::Themesup).method("Themesdown", &Themeselection::Themesdown);
    d.method("Showstars", &Themeselection::Showstars)
        .method("Purchasetheme", &Themeselection::Purchasetheme)
        .method("Unlocktheme", &Themeselection::Unlocktheme)
        .method("Checkthemes", &Themeselection::Checkthemes)
        .method("Checkallthemes", &Themeselection::Checkallthemes)
        .method("ShowUpgradeNow", &Themeselection::ShowUpgradeNow);
}

void Themeselection::awake() {
    Obj = this;
    if (!Allthemesobj) return;
    for (pf::Object* entry : Allthemesobj->children()) {
        pf::Object* sign = entry->find_child("Levelnumber");
        if (!sign) continue;
        auto* label = sign->get_component<pf::TextMesh>();
        if (!label) label = sign->get_component_in_children<pf::TextMesh>(true);
        // Drops the first five characters of the entry's name, so "Theme3" would show "3". The
        // length test keeps shorter names from making substr throw.
        if (label) label->text = entry->name().size() > 5 ? entry->name().substr(5) : std::string();
    }
}

void Themeselection::Themesup() {
    pf::tween::move_to(&object(),
                       {{"y", 0.0f}, {"time", k_slide_time}, {"easetype", "Linear"}, {"islocal", true}});
    Showstars();
}

void Themeselection::Themesdown() {
    pf::tween::move_to(&object(), {{"y", k_away_height},
                                   {"time", k_slide_time},
                                   {"delay", 0.0f},
                                   {"easetype", "Linear"},
                                   {"islocal", true}});
}

void Themeselection::Showstars() {
    pf::Store& store = pf::saved_progress();
    const int available = store.get_int(Upgradepage::Collectedstars);
    if (Availablestars) Availablestars->text = std::to_string(available);
    // Runs before the redraw, so a theme opened here already appears open in the same refresh.
    Unlockautomatic(game::count_flags(store, Themeunlocked), available);
    Checkallthemes();
}

void Themeselection::Unlockautomatic(int count, int available) {
    const int price = price_at(Themeunlcokprice, 2);
    pf::log("stars " + std::to_string(available) + " against " + std::to_string(price));
    const int k = aimed_theme(count);
    // Covers both the -1 for no target and a price list too short for the index.
    if (k < 0 || k >= static_cast<int>(Themeunlcokprice.size())) return;
    const int p = price_at(Themeunlcokprice, k);
    if (available >= p) {
        Unlocktheme(k);
        set_text(Themestarstext, k, "");
    } else {
        // With 30 stars against a price of 50, this shows "30/50".
        set_text(Themestarstext, k, std::to_string(available) + "/" + std::to_string(p));
    }
}

void Themeselection::Purchasetheme(int Themenumber) {
    // Callers pass the theme number from 1, while the flags and lists below use the index from 0.
    const int k = Themenumber - 1;
    if (k < 0 || k >= static_cast<int>(Themeunlcokprice.size())) return;
    // The total only has to reach the price; no stars are taken off, so the same total counts
    // towards later themes too.
    if (pf::saved_progress().get_int(Upgradepage::Collectedstars) < Themeunlcokprice[static_cast<size_t>(k)])
        return;
    Unlocktheme(k);
    // The refresh counts the flags again with the new theme included, so it may open a further
    // theme by the automatic step.
    Showstars();
}

// Takes the index from 0, unlike Purchasetheme. It checks no price, so callers compare the stars
// first. Setting a flag that is already set changes nothing.
void Themeselection::Unlocktheme(int Number) {
    pf::log("unlock theme " + std::to_string(Number));
    game::set_flag(pf::saved_progress(), Themeunlocked, Number);
}

void Themeselection::Checkallthemes() {
    // The entries under Allthemesobj set how many themes are redrawn, not the length of the price
    // list.
    const int themes = Allthemesobj ? Allthemesobj->child_count() : 0;
    for (int k = 0; k < themes; ++k) Checkthemes(k);
}

void Themeselection::Checkthemes(int Number) {
    const int k = Number;
    pf::Object* lock = at(Lockobj, k);
    // Reads the flag from the store each time, so the entry also follows changes made elsewhere.
    if (!game::flag_is_set(pf::saved_progress(), Themeunlocked, k)) {
        if (lock) lock->set_active(true);
        const int price = k >= 0 && k < static_cast<int>(Themeunlcokprice.size())
                              ? Themeunlcokprice[static_cast<size_t>(k)]
                              : 0;
        set_text(Allleveltext, k, " " + std::to_string(price) + " to unlock world");
        return;
    }
    if (lock) lock->set_active(false);
    set_text(Allleveltext, k, "");
    // Clears the star progress that Unlockautomatic may have written while the theme was still
    // locked.
    set_text(Themestarstext, k, "");
    pf::Image* theme = at(Allthemes, k);
    if (!theme) return;
    if (auto* button = theme->object().get_component<pf::Button>()) button->interactable = true;
    const auto children = theme->object().children();
    // Starts at 1 to leave the first child as it is; the others are hidden once the theme is open.
    for (size_t i = 1; i < children.size(); ++i) children[i]->set_active(false);
}

void Themeselection::ShowUpgradeNow() {
    // The delay equals the slide time, so the upgrade page is called up as this page finishes
    // sliding away.
    if (Upgradepage::Obj) Upgradepage::Obj->invoke("Upgradeup", 0.25f);
    Themesdown();
    if (Menupage::obj) Menupage::obj->Playbtnsound();
}
