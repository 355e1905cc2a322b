#pragma once
// What a frame draws, gathered from the world in one walk of the hierarchy (hierarchy order kept).

#include <vector>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "runtime/render/gl_device.h"

namespace pf {

struct Drawables {
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleEmitter*> particles;
    std::vector<TextMesh*> texts;
    std::vector<Canvas*> canvases;
    std::vector<Camera*> cameras;  // lowest depth first
    Light* light = nullptr;
    Atmosphere* atmosphere = nullptr;
    const Material* sky = nullptr;  // null: the default sky
    Color ambient{0.35f, 0.35f, 0.4f, 1};
};

Drawables gather_drawables(const World& world);

// Draws what `camera` sees into the bound target of `width` x `height` pixels.
void draw_camera(GlDevice& device, const Camera& camera, const Drawables& drawables, int width, int height);
void draw_interface(GlDevice& device, const std::vector<Canvas*>& canvases, int width, int height);
// The vertices of `text` laid out around the origin, in pixels.
void append_text(std::vector<FlatVertex>& out, const std::string& text, const std::string& font,
                 int pixel_size, int alignment, Vec2 origin, Color color);

}  // namespace pf
