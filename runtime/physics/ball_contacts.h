#pragma once
// Small balls against chunks of static colliders. A body that is one small ball makes no broadphase
// pair with a static chunk of several colliders: it finds the chunks' children it overlaps itself,
// from the children it touched in the step before and the children lying around those, and searches
// the chunks' trees only when it knows none of them near it (its first contact, after it left them,
// or after it was put somewhere else). Each child it overlaps makes its contacts with the same
// algorithm and manifold that the ball's pair with the chunk would give it, so a ball rolling along
// a track of tube pieces and decks touches them as before, without the pairs and tree walks.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace pf::detail {

struct ColliderProxy;

// A child of a static chunk of several colliders, and the other such children around it: every one
// whose bounds come within `k_near` of its own on each axis. A ball whose bounds overlap this
// child's can overlap no child but these, as long as the ball is at most `k_near` across.
struct ChunkNeighbours {
    static constexpr float k_near = 0.6f;
    bool in_chunk = false;
    btVector3 lo, hi;  // the child's bounds, as its chunk's tree holds them
    std::vector<ColliderProxy*> near;
};

// The largest ball that finds its contacts this way: its bounds fit within `k_near`, with room for
// rounding.
constexpr float k_largest_ball = 0.29f;

// A ball's contacts with children of static chunks, kept from step to step.
struct BallContacts {
    struct Touch {
        ColliderProxy* child;
        btCollisionAlgorithm* algorithm;
        bool touched;  // processed in this step
    };
    std::vector<Touch> touches;
    // The last search of the trees: a box around the ball then, and every child whose bounds meet
    // it. While the ball's bounds stay inside the box, these are all it can overlap.
    btVector3 box_lo, box_hi;
    std::vector<ColliderProxy*> around;
    bool box_known = false;

    // Drops every contact and what was found.
    void clear(btDispatcher& dispatcher);
    // Forgets what the last search found; the contacts stay.
    void forget_search() {
        box_known = false;
        around.clear();
    }
};

}  // namespace pf::detail
