/*
 * Turns the host's optional result into one line, which is logged even when there is no `note` to
 * show it on.
 */
#include "level_ui/replay_saving.h"

#include <string>

#include "platform/host.h"
#include "platform/log.h"

namespace game {

void save_replay(pf::Text* note) {
    std::string why;
    std::optional<std::string> saved = pf::host::save_ride(why);
    const std::string line = saved ? "Replay saved: " + *saved : "No replay saved: " + why;
    pf::log(line);
    if (note) note->text = line;
}

}  // namespace game
