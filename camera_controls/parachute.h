#pragma once
// Scenery that travels back and forth for ever along a path of marker objects (the children of
// `Pathparent`, in order; hidden once read), one pass every `Speed` seconds. With `Islook` it faces
// along the path, and the model it carries (the object of an `Instancelevel` on it or below it)
// turns about every `Speed` seconds between local y 180 and 0, so it faces the way it goes.

#include <vector>

#include "platform/component.h"
#include "platform/object.h"

class Parachute : public pf::Component {
public:
    static void describe(pf::Describe<Parachute>& d);
    void start() override;
    void Setrot();

    float Speed = 50;
    pf::Handle<pf::Object> Pathparent;
    std::vector<pf::Vec3> _Path;
    bool Islook = false;
    int count = 0;

    static constexpr float k_turn_time = 5;
};
