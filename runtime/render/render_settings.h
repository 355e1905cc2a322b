#pragma once
// Per-world drawing settings: the sky and the ambient light of the running scene.

#include "platform/render.h"
#include "platform/world.h"

namespace pf {

class RenderSettings : public System {
public:
    explicit RenderSettings(World&) : System(SystemOrder::RenderSettings) {}
    Handle<Material> sky;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
};

}  // namespace pf
