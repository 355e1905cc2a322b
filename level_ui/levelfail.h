#pragma once
// The level-fail screen, the HUD's `Levelfailset`. Its elements start transparent; every time the
// screen is shown it holds the player's train where it stands, slides the screen and its canvas into
// place and fades its elements in one after another. Its buttons are bound to the HUD's retry and
// home operations. Under its title it says in one line why the ride ended, when it ended badly.

#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

class Levelfail : public pf::Component {
public:
    static void describe(pf::Describe<Levelfail>& d);

    // Each element fades in this long after the one before it, over the same time.
    static constexpr float k_fade_step_seconds = 0.15f;

    std::vector<pf::Handle<pf::Object>> Allobjs;  // in display order
    pf::Handle<pf::Object> Canvasset;             // the screen's canvas
    pf::Handle<pf::Text> reason_text;             // why the ride ended

    void awake() override;
    void on_enable() override;
    void Levelfaiiup();
    void Settexturenow() {}
    void showad() {}
};
