#pragma once
// A JSON picture of the running program: every scene object (path, active flags, world position and
// Euler angles, layer, tag, and every described field of every component), the time scale and clock,
// the scene, and the saved-progress store.

#include <nlohmann/json.hpp>

#include "platform/world.h"

namespace pf {

class Store;

nlohmann::json dump_object(const Object& o);
nlohmann::json dump_state(const World& world, const Store* store);

}  // namespace pf
