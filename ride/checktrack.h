#pragma once
// The off-track check, on marker objects that ride with the train (their up axis points away from
// the track). Once a second it casts a ray 3 units down from the marker: a hit on the track (layer 9)
// or on a track base ("Base") is track; nothing, or anything else, is not. Without track the train
// loses its lower wheels and couplings, stops, and the camera shows the fall; 3 s later the level
// fails unless track is under the marker again.

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/physics.h"

class Checktrack : public pf::Component {
public:
    static void describe(pf::Describe<Checktrack>& d);

    int Prevcam = 0;   // the camera view read at the start of the latest check
    int _maskval = 0;  // layer mask of the ray: every layer but the train's own (8, 11) and 13
    std::optional<pf::RaycastHit> hit;  // the latest ray hit (valid in its frame only)

    void start() override;
    void Checktracknow();
    void Checklevelfail();
    void Ignorelayer();

    static constexpr float k_ray_length = 3;
    // How long the train may be off the track before the level fails.
    static constexpr float k_grace_seconds = 3;
};
