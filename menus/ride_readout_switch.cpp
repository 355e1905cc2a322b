/*
 * Flips a saved setting between 1 and 0 and shows it as a caption. The store holds the only copy,
 * and show() reads it back, so the caption follows the stored value.
 */
#include "menus/ride_readout_switch.h"

#include "menus/saved_progress.h"
#include "platform/describe.h"
#include "platform/store.h"

namespace {

bool readout_on() { return pf::saved_progress().get_int(game::k_ride_readout_key) == 1; }

}  // namespace

void RideReadoutSwitch::describe(pf::Describe<RideReadoutSwitch>& d) {
    d.field("state_text", &RideReadoutSwitch::state_text);
    d.method("switch_readout", &RideReadoutSwitch::switch_readout);
}

void RideReadoutSwitch::switch_readout() {
    pf::saved_progress().set_int(game::k_ride_readout_key, readout_on() ? 0 : 1);
    show();
}

void RideReadoutSwitch::show() {
    if (state_text) state_text->text = readout_on() ? "ON" : "OFF";
}
