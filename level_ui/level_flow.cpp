/*
 * Passes level events on to the loader and the ride. The target scene is named before the load
 * starts, and the ride calls do nothing without an `Engine`, or for the fail call without a lead
 * car.
 */
#include "level_ui/level_flow.h"

#include "camera_controls/camera_views.h"
#include "menus/loading_new.h"
#include "platform/scene.h"
#include "ride/engine.h"
#include "ride/engineref.h"

namespace game {

void go_through_loading(const std::string& scene) {
    LoadingNew::Levelname = scene;
    pf::scene::load_async("Loading");
}

void crash_player_train_with_blast() {
    if (Engine::Obj) Engine::Obj->Damagecart(true, camera_view::k_watch);
}

void fail_level_through_track_events() {
    if (!Engine::Obj || Engine::Obj->_engineref.empty()) return;
    if (auto& lead = Engine::Obj->_engineref.front()) lead->Levelfailednow();
}

}  // namespace game
