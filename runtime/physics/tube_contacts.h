#pragma once
// Balls against capsules, worked out exactly (no iterative search), with one rule for tubes: static
// capsules that meet end to end form one smooth tube. Its centre line passes through the shared end
// points and keeps its direction there (the mean of the two pieces' directions), bending along each
// piece as a cubic, so a ball rolling through a bend made of straight pieces is turned steadily
// instead of being struck at every corner. A ball near a seam touches the tube once, on the piece it
// lies alongside; the rounded end of the other piece is inside the tube and gives no contact (without
// this a ball catches on the start of every next piece and is kicked off at speed).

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
    // The centre line along this capsule, worked out once its neighbours are known: its ends, its
    // tangents there (scaled by the piece's length), and how far at most it strays from the straight
    // line between its ends.
    btVector3 line_a, line_b, start_tangent, end_tangent;
    btScalar stray = 0;
};

// Fills in the centre line of a static capsule at `pose` from its neighbours in `ends`.
void shape_tube(TubeEnds& ends, const btCapsuleShape& capsule, const btTransform& pose);

// Registers the ball-capsule contacts with `dispatcher` in both orders.
void register_tube_contacts(btCollisionDispatcher& dispatcher);

}  // namespace pf::detail
