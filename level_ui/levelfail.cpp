/*
 * Shows the fail screen. `awake` makes the elements transparent; each time the object is enabled,
 * `Levelfaiiup` calls `Resetcart` on the ride, writes the line for how the ride ended, moves the
 * panel to y 0 and fades the elements in one by one.
 */
#include "level_ui/levelfail.h"

#include "platform/describe.h"
#include "platform/tween.h"
#include "ride/engine.h"
#include "ride/ride_end.h"

void Levelfail::describe(pf::Describe<Levelfail>& d) {
    d.field("Allobjs", &Levelfail::Allobjs)
        .field("Canvasset", &Levelfail::Canvasset)
        .field("reason_text", &Levelfail::reason_text);
    d.method("Levelfaiiup", &Levelfail::Levelfaiiup)
        .method("Settexturenow", &Levelfail::Settexturenow)
        .method("showad", &Levelfail::showad);
}

void Levelfail::awake() {
    for (auto& element : Allobjs)
        if (element) pf::tween::fade_to(element.get(), {{"a", 0.0f}, {"time", 0.01f}});
}

void Levelfail::on_enable() { Levelfaiiup(); }

void Levelfail::Levelfaiiup() {
    if (Engine::Obj) Engine::Obj->Resetcart(true);
    if (reason_text) reason_text->text = game::ride_end_line(game::ride_end());
    pf::tween::move_to(&object(), {{"y", 0.0f}, {"time", 0.05f}, {"easetype", "Linear"}});
    if (Canvasset)
        pf::tween::move_to(Canvasset.get(),
                           {{"y", 0.0f}, {"time", 0.05f}, {"easetype", "Linear"}, {"islocal", true}});
    float delay = 0;
    for (auto& element : Allobjs) {
        if (element)
            pf::tween::fade_to(
                element.get(),
                {{"a", 1.0f}, {"time", k_fade_step_seconds}, {"delay", delay}, {"easetype", "linear"}});
        // Grows by one fade length, so each element starts as the one before it finishes. An empty
        // handle still takes its turn and leaves a gap.
        delay += k_fade_step_seconds;
    }
}
