/*
 * Builds the lock display for one theme and handles taps on its level buttons. Checklevelsstatus()
 * fills Lockobj from the children of Levelset, and SelectLevel() then uses level n as index n - 1
 * in that list, so it must run before a tap can be accepted. An open level is stored in
 * Menupage::Levelselected and handed to the garage page to start.
 */
#include "menus/levelselectionpage.h"

#include "menus/menupage.h"
#include "menus/upgradepage.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/store.h"

void Levelselectionpage::describe(pf::Describe<Levelselectionpage>& d) {
    d.field("Levelset", &Levelselectionpage::Levelset)
        .field("Allevels", &Levelselectionpage::Allevels)
        .field("Lockobj", &Levelselectionpage::Lockobj);
    d.method("Checklevelsstatus", &Levelselectionpage::Checklevelsstatus)
        .method("SelectLevel", &Levelselectionpage::SelectLevel)
        .method("LevelVideo_CallBack", &Levelselectionpage::LevelVideo_CallBack);
}

void Levelselectionpage::start() { Checklevelsstatus(Menupage::Themeselected); }

void Levelselectionpage::Checklevelsstatus(int Themechecknumber) {
    Allevels.clear();
    Lockobj.clear();
    struct Theme {
        const std::string* key;
        int offset;
    };
    static const Theme themes[] = {{&Levelsunlocked, 0},
                                   {&Theme2levelsunlocked, 21},
                                   {&Theme3levelsunlocked, 42},
                                   {&Theme4levelsunlocked, 63}};
    int count = 1;
    // The theme number picks the row at number - 1: theme 3 reads Theme3levelsunlocked and sets
    // offset 42.
    if (Themechecknumber >= 1 && Themechecknumber <= 4) {
        const Theme& t = themes[Themechecknumber - 1];
        count = pf::saved_progress().get_int(*t.key);
        Menupage::Leveloffset = t.offset;
    }
    if (Levelset) {
        for (pf::Object* button : Levelset->children()) {
            Allevels.emplace_back(button);
            // A button without a "Lock" child adds no entry here, which would shift the later
            // locks against their level numbers, so each button needs one.
            if (pf::Object* lock = button->find_child("Lock")) Lockobj.emplace_back(lock);
        }
    }
    // With a count of 3, indexes 0 to 2 (levels 1 to 3) lose their lock and index 3 onward shows
    // it.
    for (size_t i = 0; i < Lockobj.size(); ++i) Lockobj[i]->set_active(static_cast<int>(i) >= count);
}

void Levelselectionpage::SelectLevel(int Selectedlevel) {
    // Set before the lock test because LevelVideo_CallBack() finds the tapped level through it.
    a = Selectedlevel;
    const int i = Selectedlevel - 1;
    if (i < 0 || i >= static_cast<int>(Lockobj.size())) {
        pf::log_warning("no level button " + std::to_string(Selectedlevel));
        return;
    }
    // The visible lock itself is the locked state, so once the callback has hidden it, a second
    // tap passes this test and starts the level.
    if (Lockobj[static_cast<size_t>(i)] && Lockobj[static_cast<size_t>(i)]->active_self()) {
        pf::log("locked level " + std::to_string(Selectedlevel));
        LevelVideo_CallBack();
        return;
    }
    Menupage::Levelselected = Selectedlevel;
    // Without a garage page the choice stays stored, but no level starts and this page remains
    // open.
    if (!Upgradepage::Obj) return;
    Upgradepage::Obj->Playbtnclicked();
    object().set_active(false);
    if (Menupage::obj) Menupage::obj->Playbtnsound();
}

void Levelselectionpage::LevelVideo_CallBack() {
    // Repeats the range check because this method can also be called by name, when `a` may still
    // be 0. The saved count is not touched.
    const int i = a - 1;
    if (i >= 0 && i < static_cast<int>(Lockobj.size()) && Lockobj[static_cast<size_t>(i)])
        Lockobj[static_cast<size_t>(i)]->set_active(false);
}
