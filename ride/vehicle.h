#pragma once
// A wheel-driven body: every frame after all updates it turns its rigid body about its own x axis
// and keeps that body free of drag. No other code calls it; it acts where a template carries it.

#include "platform/component.h"
#include "platform/physics.h"

class Vehicle : public pf::Component {
public:
    static void describe(pf::Describe<Vehicle>& d);
    void late_update() override;

    static inline bool Isstop = true;       // not read
    bool Checkforthis = false;              // not read
    static inline pf::Handle<Vehicle> Mee;  // not set
    float Timetostart = 5;                  // not read
    float Power = 5000;
};
