#pragma once
// The level page, on its root object: one button per level of the chosen theme under `Levelset`,
// in level order, each with a child "Lock" shown while the level is locked. A theme's stored count
// n opens its levels 1..n. A tap on a locked level opens it for this visit without starting it (the
// lock comes back the next time the page is built); a tap on an open level starts it through the
// garage's level start.

#include <string>
#include <vector>

#include "platform/component.h"

class Levelselectionpage : public pf::Component {
public:
    static void describe(pf::Describe<Levelselectionpage>& d);

    static inline pf::Handle<Levelselectionpage> Obj;
    static inline int a = 0;  // the level button tapped last (1-based)

    // Saved keys: how many levels of each theme are open.
    static inline const std::string Levelsunlocked = "Levelsunlocked1";
    static inline const std::string Theme2levelsunlocked = "Theme2levelsunlocked";
    static inline const std::string Theme3levelsunlocked = "Theme3levelsunlocked";
    static inline const std::string Theme4levelsunlocked = "Theme4levelsunlocked";

    pf::Handle<pf::Object> Levelset;
    std::vector<pf::Handle<pf::Object>> Allevels;
    std::vector<pf::Handle<pf::Object>> Lockobj;

    void awake() override { Obj = this; }
    void start() override;

    // Rebuilds the button and lock lists and shows the locks of theme `Themechecknumber`; sets the
    // theme's level offset (0, 21, 42, 63). Another number opens level 1 only and keeps the offset.
    void Checklevelsstatus(int Themechecknumber);
    void SelectLevel(int Selectedlevel);
    void LevelVideo_CallBack();
};
