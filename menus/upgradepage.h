#pragma once
// The coaster garage, on the garage page's root object. It owns the names of most saved keys, the
// first-run initialisation of saved progress and the level start: the level page's choice becomes the
// level number and the theme scene's name, and the menu is left through "Loading" with the coaster
// on show as the one ridden.

#include <string>

#include "platform/component.h"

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

    int Count = 0;  // the coaster on show, 0..14

    void awake() override;
    // Adds the theme's offset to the level number (at most 25), opens "Loading" for the selected
    // theme's scene, and makes the coaster on show the chosen one.
    void Playbtnclicked();
};
