/*
 * Applies Power as a torque scaled by frame time, so that at 60 frames a second the default 5000
 * goes in unchanged.
 */
#include "ride/vehicle.h"

#include "platform/time.h"

void Vehicle::describe(pf::Describe<Vehicle>& d) {
    d.field("Checkforthis", &Vehicle::Checkforthis)
        .field("Timetostart", &Vehicle::Timetostart)
        .field("Power", &Vehicle::Power);
}

void Vehicle::late_update() {
    auto* body = object().get_component<pf::RigidBody>();
    if (!body) return;
    body->add_relative_torque({Power * 60 * pf::time::delta(), 0, 0});
    body->set_drag(0);
}
