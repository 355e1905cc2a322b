#include "level_ui/level_flow.h"

#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "platform/scene.h"
#include "ride/engine.h"
#include "ride/engineref.h"

namespace {

// The crash arrives with the ride's crash handling; until the train offers it, this does nothing.
template <class Train>
void blast(Train& train) {
    if constexpr (requires { train.Damagecart(true, 5); }) train.Damagecart(true, 5);
}

}  // namespace

void go_through_loading(const std::string& scene) {
    LoadingNew::Levelname = scene;
    pf::scene::load_async("Loading");
}

std::string level_scene_name() { return "Theme" + std::to_string(Menupage::Themeselected); }

void crash_player_train_with_blast() {
    if (Engine::Obj) blast(*Engine::Obj);
}

void fail_level_through_track_events() {
    if (!Engine::Obj || Engine::Obj->_engineref.empty()) return;
    // Called by name, so it takes effect once the lead car's receiver offers it.
    if (auto& lead = Engine::Obj->_engineref.front()) lead->object().send_message("Levelfailednow");
}
