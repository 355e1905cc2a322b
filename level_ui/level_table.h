#pragma once
// Per-level tables of scene data (time limits, finish targets, rewards) are read through one rule.

#include <algorithm>
#include <vector>

#include "menus/menupage.h"

namespace game {

// The entry of a per-level table for the selected level. A level number outside the table (the menu
// starts with one beyond the last level) takes the nearest entry instead of reading past the end.
// An empty table leaves `out` as it is and answers false.
template <class T>
bool level_entry(const std::vector<T>& table, T& out) {
    if (table.empty()) return false;
    int index = std::clamp(Menupage::Levelselected - 1, 0, static_cast<int>(table.size()) - 1);
    out = table[static_cast<size_t>(index)];
    return true;
}

}  // namespace game
