/*
 * Moves the results scene's two popups on and off the screen with tweens. Both classes work alike:
 * awake hides the parts and publishes the instance in a static handle, the open and down methods
 * pass the panel, its parts and a scaled height to the shared helpers, and on_destroy withdraws
 * the handle. The panel and its parts are moved and faded separately, so the timing of one has to
 * fit the other.
 */
#include "level_ui/popups.h"

#include "level_ui/uiresolutionset.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace game {

namespace {

void hide_elements(const std::vector<pf::Handle<pf::Object>>& elements) {
    for (auto& element : elements)
        if (element) pf::tween::fade_to(element.get(), {{"a", 0.0f}, {"time", 0.01f}});
}

}  // namespace

void open_popup(pf::Object& popup, const std::vector<pf::Handle<pf::Object>>& elements, float open_y) {
    pf::tween::move_to(&popup, {{"y", open_y}, {"time", 0.01f}, {"easetype", "Linear"}});
    float delay = 0;
    for (auto& element : elements) {
        if (element)
            pf::tween::fade_to(element.get(),
                               {{"a", 1.0f}, {"time", 0.25f}, {"delay", delay}, {"easetype", "linear"}});
        // The delay grows for an empty slot too, so later parts keep their place in the rhythm:
        // the third starts at 0.30 s whether or not the second exists.
        delay += 0.15f;
    }
}

void close_popup(pf::Object& popup, const std::vector<pf::Handle<pf::Object>>& elements, float parked_y) {
    float delay = 0;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (*it)
            pf::tween::fade_to(it->get(),
                               {{"a", 0.0f}, {"time", 0.15f}, {"delay", delay}, {"easetype", "linear"}});
        delay += 0.1f;
    }
    // The park counts 1 s from the call and does not wait for the fades. With n parts the last
    // fade ends at 0.1 * (n - 1) + 0.15 s, so nine parts are gone by 0.95 s, while a tenth would
    // still be fading at 1.05 s.
    pf::tween::move_to(&popup, {{"y", parked_y}, {"time", 0.01f}, {"delay", 1.0f}, {"easetype", "Linear"}});
}

}  // namespace game

void Ratepopup::describe(pf::Describe<Ratepopup>& d) {
    d.field("Allobjs", &Ratepopup::Allobjs).field("Israteshow", &Ratepopup::Israteshow);
    d.method("Ratepopupopen", &Ratepopup::Ratepopupopen).method("Ratepopupdown", &Ratepopup::Ratepopupdown);
    d.method("rate_now", &Ratepopup::rate_now);
}

void Ratepopup::awake() {
    game::hide_elements(Allobjs);
    obj = this;
}

void Ratepopup::on_destroy() {
    // Only the instance the handle points to clears it; if another popup has taken the handle over
    // since, it stays published.
    if (obj.get() == this) obj = {};
}

void Ratepopup::Ratepopupopen() {
    game::open_popup(object(), Allobjs, UIResolutionSet::newPosX(game::k_popup_open_y));
    Israteshow = true;
}

void Ratepopup::Ratepopupdown() {
    game::close_popup(object(), Allobjs, UIResolutionSet::newPosX(game::k_popup_parked_y));
    Israteshow = false;
}

void Ratepopup::rate_now() {
    pf::log("Rate: this platform has no store page to open");
    Ratepopupdown();
}

void Shareunlcokpopup::describe(pf::Describe<Shareunlcokpopup>& d) {
    d.field("Allobjs", &Shareunlcokpopup::Allobjs);
    d.method("Shareunlockopen", &Shareunlcokpopup::Shareunlockopen)
        .method("Shareunlockdown", &Shareunlcokpopup::Shareunlockdown);
}

void Shareunlcokpopup::awake() {
    game::hide_elements(Allobjs);
    obj = this;
}

void Shareunlcokpopup::on_destroy() {
    if (obj.get() == this) obj = {};
}

void Shareunlcokpopup::Shareunlockopen() {
    game::open_popup(object(), Allobjs, UIResolutionSet::newPosX(game::k_popup_open_y));
}

void Shareunlcokpopup::Shareunlockdown() {
    game::close_popup(object(), Allobjs, UIResolutionSet::newPosX(game::k_popup_parked_y));
}
