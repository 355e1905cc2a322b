#pragma once
// The values the game's components keep in statics: the running level's components (`Engine::Obj`,
// `UIcontrol::Obj`, ...), the shared throttle, the camera's long view, the save points, the scene
// that the loading scene opens and the menu's cross-scene choices. They outlive scenes on purpose; a program
// that starts many levels afresh in one process (the tests) puts them back with the function below.

namespace game {

// Puts every game static back to the value a fresh program starts with.
void reset_game_statics();

}  // namespace game
