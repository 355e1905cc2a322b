#pragma once
// The ride readout on the HUD: the train's speed and the pull in its lead car's seat (sideways, up,
// forward, in g), with a bar for the sideways pull that turns amber, then red, as it nears what
// throws a train off the rails. It shows only when the player switched it on in the settings.

#include <string>

#include "platform/component.h"
#include "platform/ui.h"
#include "ride/ride_telemetry.h"

namespace game {

// What the readout shows for a reading.
struct Readoutface {
    std::string speed, pull;
    float bar_fraction = 0;  // of the bar's full width
    pf::Color bar_color;
};
Readoutface readout_face(const Ridereading& r);

}  // namespace game

class RideReadout : public pf::Component {
public:
    static void describe(pf::Describe<RideReadout>& d);

    pf::Handle<pf::Text> speed_text;
    pf::Handle<pf::Text> pull_text;
    pf::Handle<pf::Image> sideways_bar;  // its width follows the pull; full width at `k_full_bar_g`
    float full_bar_width = 240;

    void start() override;
    void update() override;
};
