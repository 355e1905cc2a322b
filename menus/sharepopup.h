#pragma once
// The garage's share offer: a panel that waits off-screen in the interface camera's space. Opening
// puts it at height 0 (scaled by the screen-adaptation multiplier) and fades its parts in one after
// another; closing fades them out from the last and parks the panel off-screen a second later.

#include <vector>

#include "platform/component.h"

class Sharepopup : public pf::Component {
public:
    static void describe(pf::Describe<Sharepopup>& d);

    std::vector<pf::Handle<pf::Object>> Allobjs;  // in display order

    void awake() override;
    void Sharepopupopen();
    void Sharepopupdown();
};
