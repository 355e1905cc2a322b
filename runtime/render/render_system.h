#pragma once
// The world's drawing step: in the frame's rendering phase, draws the world with the attached
// device at the screen's size. Without a device (headless runs) nothing is drawn.

#include "platform/world.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/render_settings.h"

namespace pf {

class RenderSystem : public System {
public:
    // The settings are made now: systems must not be added while the frame walks them.
    explicit RenderSystem(World& world) : System(SystemOrder::Rendering), world_(world) {
        world.system<RenderSettings>();
    }
    void attach(GlDevice* device) { device_ = device; }
    GlDevice* device() const { return device_; }
    void on_render() override;

private:
    World& world_;
    GlDevice* device_ = nullptr;
};

}  // namespace pf
