/*
 * Sky and ambient light are read and written in whichever world is current at the call, so they
 * change with it, while the motion blur amount is a single atomic value shared by all worlds.
 */
#include "runtime/render/render_settings.h"

#include <atomic>

namespace pf::render {

namespace {
std::atomic<float> g_motion_blur{0};
RenderSettings& settings() { return World::current().system<RenderSettings>(); }
}  // namespace

void set_sky(Handle<Material> sky) { settings().sky = sky; }
Material* sky() { return settings().sky.get(); }
Color ambient_color() { return settings().ambient; }
void set_ambient_color(Color c) { settings().ambient = c; }
// An amount of 1.5 is kept as 1.
void set_motion_blur_amount(float amount) { g_motion_blur = clamp01(amount); }
float motion_blur_amount() { return g_motion_blur; }

}  // namespace pf::render
