#pragma once
// Scene changes of a level and the calls the HUD makes into the ride.
//
// Every scene change of the game goes through the loading scene: the target is named in
// `LoadingNew::Levelname` and "Loading" is loaded asynchronously.

#include <string>

namespace game {

void go_through_loading(const std::string& scene);

// The player's train crashes with a blast (used when the player confirms quitting the level).
void crash_player_train_with_blast();
// The track events' fail hand-over on the lead car: the controls vanish, the fail screen follows.
void fail_level_through_track_events();

}  // namespace game
