#pragma once
// Balls riding static tubes. A compound chunk made of static capsules only is left out of the
// broadphase pairs of small ball bodies: each such ball finds the tube pieces it touches itself,
// from the pieces it touched in the step before and the pieces lying around those, and searches the
// chunks' trees only when it knows no piece near it (its first contact, after it left the tubes or
// was put somewhere else). It makes the same ball-tube contacts, one manifold per piece it overlaps,
// that the pair of the ball and the chunk would make.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace pf::detail {

struct ColliderProxy;

// A piece of a chunk of tubes only, and the other such pieces around it: every one whose bounds come
// within `k_near` of its own (on each axis). A ball whose bounds overlap this piece's can overlap
// no piece but these, as long as the ball is at most `k_near` across.
struct TubeNeighbourhood {
    static constexpr float k_near = 0.6f;
    bool rideable = false;
    btVector3 lo, hi;  // the piece's bounds, as its chunk's tree holds them
    std::vector<ColliderProxy*> near;
};

// The largest ball that rides tubes: its bounds fit within `k_near`, with room for rounding.
constexpr float k_largest_rider = 0.29f;

// A ball's contacts with tube pieces, kept from step to step.
struct TubeRider {
    struct Touch {
        ColliderProxy* piece;
        btCollisionAlgorithm* algorithm;
        btPersistentManifold* manifold;
        bool touched;  // processed in this step
    };
    std::vector<Touch> touches;
    // The last search of the trees: a box around the ball then, and every rideable piece whose
    // bounds meet it. While the ball's bounds stay inside the box, these are all it can overlap.
    btVector3 box_lo, box_hi;
    std::vector<ColliderProxy*> around;
    bool box_known = false;
    std::vector<ColliderProxy*> candidates;

    // Drops every contact and what was found.
    void clear(btDispatcher& dispatcher);
};

}  // namespace pf::detail
