#pragma once
// The menu's cross-scene choices, as the level scenes read them. The values live in the process-wide
// selection (platform/selection.h), so the headless command line and the menus share one copy.
// The main menu's behaviour is built with the menu scene; this header holds only its statics.

#include "platform/selection.h"

class Menupage {
public:
    static inline int& Levelselected = pf::selection().level_selected;
    static inline int& Engineselected = pf::selection().engine_selected;
    static inline int& Themeselected = pf::selection().theme_selected;
    static inline int& Leveloffset = pf::selection().level_offset;
    static inline int& LevelIndex = pf::selection().level_index;
    static inline bool& Ismute = pf::selection().mute;
    static inline bool& IsUpgradepageshown = pf::selection().upgrade_page_shown;

    // The coin account, "Totalcash" in saved progress: plain 32-bit addition with no bound.
    static void Addcash(int Amount);
    static int Getcash();
};
