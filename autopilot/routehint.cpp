/*
 * Binds the hint's `take` to the field name "Take" and checks its placement at start.
 */
#include "autopilot/routehint.h"

#include <string>

#include "platform/describe.h"
#include "platform/log.h"
#include "ride/changetrack.h"

namespace game {

void Routehint::describe(pf::Describe<Routehint>& d) { d.field("Take", &Routehint::take); }

void Routehint::start() {
    // Only warns: the hint stays on the object with `take` unchanged.
    if (!object().get_component<Changetrack>())
        pf::log_warning("Routehint on '" + object().path() +
                        "' marks no junction: the object has no Changetrack");
}

}  // namespace game
