/*
 * Enters Routehint in the global type registry under its string name.
 */
#include "autopilot/register.h"

#include "autopilot/routehint.h"
#include "platform/describe.h"

namespace game {

void register_autopilot_components() { pf::TypeRegistry::global().add<Routehint>("Routehint"); }

}  // namespace game
