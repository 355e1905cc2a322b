#pragma once
// The countdown's display: whole minutes as a plain number, seconds always two digits ("1:30", "0:09").

#include <string>

namespace game {

std::string countdown_text(float minutes, float seconds);

}  // namespace game
