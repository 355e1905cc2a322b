#pragma once
// Two popups of the results scene: asking for a rating, and offering a coaster for a share. Each
// waits off-screen; opening puts it on screen at once and brings its parts up one by one; closing
// takes them down in reverse order and, a second later, parks the panel off-screen again. Both heights are
// scaled by the screen-adaptation multiplier, so the panel lands in the same place on every screen shape.

#include <vector>

#include "platform/component.h"

namespace game {

// Where an open popup stands and where a closed one parks, before the multiplier.
inline constexpr float k_popup_open_y = -1;
inline constexpr float k_popup_parked_y = 15;

// Snaps `popup` to world y `open_y` and fades `elements` in, 0.15 s apart, over 0.25 s each.
void open_popup(pf::Object& popup, const std::vector<pf::Handle<pf::Object>>& elements, float open_y);
// Fades `elements` out from the last, 0.1 s apart, over 0.15 s each, and parks `popup` at world y
// `parked_y` 1 s later.
void close_popup(pf::Object& popup, const std::vector<pf::Handle<pf::Object>>& elements, float parked_y);

}  // namespace game

class Ratepopup : public pf::Component {
public:
    static void describe(pf::Describe<Ratepopup>& d);

    static inline pf::Handle<Ratepopup> obj;

    std::vector<pf::Handle<pf::Object>> Allobjs;  // in display order
    bool Israteshow = false;                      // from opening until closing starts

    void awake() override;
    void on_destroy() override;
    void Ratepopupopen();
    void Ratepopupdown();
    // The popup's rate button: a desktop has no store page to open, so it says so in the log and
    // closes the popup.
    void rate_now();
};

class Shareunlcokpopup : public pf::Component {
public:
    static void describe(pf::Describe<Shareunlcokpopup>& d);

    static inline pf::Handle<Shareunlcokpopup> obj;

    std::vector<pf::Handle<pf::Object>> Allobjs;  // in display order

    void awake() override;
    void on_destroy() override;
    void Shareunlockopen();
    void Shareunlockdown();
};
