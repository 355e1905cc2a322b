// Arbitrary bytes as a scene file and as a template file, read with the game's component types,
// builders and templates. Whatever the bytes, the reader loads or reports errors; nothing stays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/runner.h"
#include "content/content.h"
#include "platform/world.h"
#include "runtime/scene/scene_reader.h"

namespace {

pf::World& world() {
    static std::unique_ptr<pf::World> w = [] {
        auto made = std::make_unique<pf::World>();
        game::register_content(*made, game::default_content_root());
        pf::register_game();
        return made;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::World& w = world();
    const std::string text(reinterpret_cast<const char*>(data), size);
    pf::Resources& resources = w.system<pf::Resources>();
    for (bool as_template : {false, true}) {
        pf::SceneRead r = as_template ? pf::read_template_text(w, resources, text, "fuzz.json")
                                      : pf::read_scene_text(w, resources, text, "fuzz.json", "holder");
        for (const pf::SceneError& e : r.errors) (void)e.text();
        if (r.root) w.destroy_immediately(r.root);
    }
    return 0;
}
