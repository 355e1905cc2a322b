#pragma once
// The settings page's switch for the ride readout: a tap turns it on or off, saved at once, and the
// switch's caption says which.

#include "platform/component.h"
#include "platform/ui.h"

class RideReadoutSwitch : public pf::Component {
public:
    static void describe(pf::Describe<RideReadoutSwitch>& d);

    pf::Handle<pf::Text> state_text;  // "ON" or "OFF"

    void start() override { show(); }
    void switch_readout();

private:
    void show();
};
