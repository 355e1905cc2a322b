#pragma once
// Hides the drawn meshes of the listed track objects when the level starts; their colliders stay.

#include <vector>

#include "platform/component.h"

class Disablerenders : public pf::Component {
public:
    static void describe(pf::Describe<Disablerenders>& d);

    std::vector<pf::Handle<pf::Object>> Trackobjects;

    void start() override;
};
