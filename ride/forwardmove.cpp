/*
 * Gives its body an upward push on space and queues the weaker downward one through `invoke`; the
 * text passed there must stay equal to the registered "Downforce".
 */
#include "ride/forwardmove.h"

#include "platform/input.h"
#include "platform/physics.h"

void Forwardmove::describe(pf::Describe<Forwardmove>& d) { d.method("Downforce", &Forwardmove::Downforce); }

void Forwardmove::update() {
    if (!pf::input::key_down("space")) return;
    if (auto* body = object().get_component<pf::RigidBody>()) body->add_force(pf::Vec3::up() * 5000);
    invoke("Downforce", 0.5f);
}

void Forwardmove::Downforce() {
    if (auto* body = object().get_component<pf::RigidBody>()) body->add_force(pf::Vec3::down() * 2500);
}
