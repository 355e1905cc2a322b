#pragma once
// Balls against capsules, worked out exactly (no iterative search), with one rule for tubes: static
// capsules that meet end to end form one smooth tube. A ball near the seam of two such capsules
// touches the tube once, on the piece it lies alongside; the rounded end of the piece it is not
// alongside is inside the tube and gives no contact. Without this rule a ball rolling along a tube
// catches on the start of every next piece and is kicked off.

#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace pf::detail {

// What a static capsule knows about its neighbours, in world space. End 0 lies along -axis, end 1
// along +axis; `far` is the other end of the capsule joined there. Set on the capsule shape's user
// pointer; capsules without it (moving ones) are plain capsules.
struct TubeEnds {
    uint32_t id = 0;
    bool joined[2] = {false, false};
    btVector3 far[2];
    uint32_t neighbour[2] = {0, 0};
};

// Registers the ball-capsule contacts with `dispatcher` in both orders.
void register_tube_contacts(btCollisionDispatcher& dispatcher);

}  // namespace pf::detail
