#pragma once
// The theme page, on its root object: the four themes with their locks, price lines and progress
// lines, and the player's star total. A theme opens when the stars ever earned reach its price,
// either on a tap of its locked entry or by the automatic step each time the page is shown; stars
// are never spent. The page slides in from above (local y 0) and out again (local y 1500).
//
// The saved key "Themeunlocked" holds one flag per theme, index 0 being theme 1.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

class Themeselection : public pf::Component {
public:
    static void describe(pf::Describe<Themeselection>& d);

    static inline pf::Handle<Themeselection> Obj;
    static inline const std::string Themeunlocked = "Themeunlocked";

    pf::Handle<pf::Object> Allthemesobj;               // parent of the theme entries
    std::vector<pf::Handle<pf::Image>> Allthemes;      // the theme buttons, index 0 for theme 1
    std::vector<pf::Handle<pf::Object>> Lockobj;       // each theme's lock mark
    std::vector<pf::Handle<pf::Text>> Allleveltext;    // each locked theme's price line
    std::vector<pf::Handle<pf::Text>> Themestarstext;  // progress line of the theme aimed at next
    std::vector<int> Themeunlcokprice;                 // star price of each theme
    pf::Handle<pf::Text> Availablestars;

    void awake() override;

    void Themesup();
    void Themesdown();
    void Showstars();
    // Opens theme `Themenumber` (1..4) when the star total reaches its price.
    void Purchasetheme(int Themenumber);
    void Unlocktheme(int Number);
    void Checkthemes(int Number);
    void Checkallthemes();
    // With `count` themes open, aims at one theme (1: theme 3, 2: theme 2, 3: theme 4) and opens it
    // when `available` stars reach its price, else shows the stars against the price on its line.
    void Unlockautomatic(int count, int available);
    void ShowUpgradeNow();
};
