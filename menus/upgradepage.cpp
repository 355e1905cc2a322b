#include "menus/upgradepage.h"

#include <algorithm>

#include "menus/levelselectionpage.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/themeselection.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace {

constexpr int k_last_level = 25;

void store_if_absent(pf::Store& store, const std::string& key, const std::string& value) {
    if (!store.has_key(key)) store.set_string(key, value);
}

void store_if_absent(pf::Store& store, const std::string& key, int value) {
    if (!store.has_key(key)) store.set_int(key, value);
}

}  // namespace

void Upgradepage::Initializedata() {
    pf::Store& store = pf::saved_progress();
    store_if_absent(store, Engineunolcked, "10000");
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
    d.field("Count", &Upgradepage::Count);
    d.method("Playbtnclicked", &Upgradepage::Playbtnclicked);
}

void Upgradepage::awake() { Obj = this; }

void Upgradepage::Playbtnclicked() {
    pf::log("Theme " + std::to_string(Menupage::Themeselected));
    Menupage::Levelselected = std::min(Menupage::Levelselected + Menupage::Leveloffset, k_last_level);
    LoadingNew::Levelname = game::theme_scene_name(Menupage::Themeselected);
    pf::scene::load("Loading");
    if (Menupage::obj) Menupage::obj->Playbtnsound();
    Menupage::Engineselected = Count;
}
