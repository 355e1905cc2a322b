#pragma once
// The fail screen's and the results scene's "save replay": keeps the ride just played through the
// host, and says on `note` where it went, or why it could not.

#include "platform/ui.h"

namespace game {

void save_replay(pf::Text* note);

}  // namespace game
