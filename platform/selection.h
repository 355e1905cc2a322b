#pragma once
// The choices that cross scenes for one run of the program: what the menus pick and the level
// scenes read. They live in memory only; progress that outlives a run is in the store.

namespace pf {

struct Selection {
    int level_selected = 45;  // the level number to play (1-based)
    int engine_selected = 9;  // the chosen coaster, 0..14
    int theme_selected = 2;   // 1..4; the level scene is "Theme" followed by it
    int level_offset = 0;     // 0, 21, 42 or 63 for themes 1..4
    int level_index = -1;     // the level content that the level scene switches on
    bool mute = false;
    bool upgrade_page_shown = false;
};

// The process-wide selection.
Selection& selection();

}  // namespace pf
