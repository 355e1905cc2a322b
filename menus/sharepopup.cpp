/*
 * Opens and closes the share panel by handing its object and its list of parts to the shared popup
 * functions. The two calls differ in the height they pass.
 */
#include "menus/sharepopup.h"

#include "level_ui/popups.h"
#include "level_ui/uiresolutionset.h"
#include "platform/describe.h"
#include "platform/tween.h"

namespace {

constexpr float k_open_y = 0;

}  // namespace

void Sharepopup::describe(pf::Describe<Sharepopup>& d) {
    d.field("Allobjs", &Sharepopup::Allobjs);
    d.method("Sharepopupopen", &Sharepopup::Sharepopupopen)
        .method("Sharepopupdown", &Sharepopup::Sharepopupdown);
}

void Sharepopup::awake() {
    // Fades the parts out almost at once, so that the first opening can fade them in.
    for (auto& element : Allobjs)
        if (element) pf::tween::fade_to(element.get(), {{"a", 0.0f}, {"time", 0.01f}});
}

void Sharepopup::Sharepopupopen() { game::open_popup(object(), Allobjs, UIResolutionSet::newPosX(k_open_y)); }

void Sharepopup::Sharepopupdown() {
    game::close_popup(object(), Allobjs, UIResolutionSet::newPosX(game::k_popup_parked_y));
}
