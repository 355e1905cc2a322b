#pragma once
// Contacts of a compound against a shape that is not one, with the children's contacts kept only for
// the children it overlaps. They are the contacts Bullet's own compound algorithm finds, in the same
// order, but its work per step grows with the children it touches instead of all its children: a
// compound of many colliders costs a shape beside it no more than the few children it overlaps.

#include <btBulletCollisionCommon.h>

namespace pf::detail {

// Registers it for every convex shape against a compound, in both orders, and for a static compound
// against a moving one; `config` gives Bullet's own algorithm for two compounds that moves.
void register_compound_contacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

}  // namespace pf::detail
