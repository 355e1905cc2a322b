/*
 * Enters the drawing, light, camera and interface component types in the global type registry,
 * each under the text name beside it; a further type joins with a line of its own.
 */
#include "platform/camera.h"
#include "platform/describe.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace pf {

void register_render_types() {
    auto& r = TypeRegistry::global();
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<TextMesh>("TextMesh");
    r.add<ParticleEmitter>("ParticleEmitter");
    r.add<Light>("Light");
    r.add<Atmosphere>("Atmosphere");
    r.add<Camera>("Camera");
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
}

}  // namespace pf
