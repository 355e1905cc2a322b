#pragma once
// The level page's saved keys: how many levels of each theme are open (levels 1..n are playable).

#include <string>

class Levelselectionpage {
public:
    static inline const std::string Levelsunlocked = "Levelsunlocked1";
    static inline const std::string Theme2levelsunlocked = "Theme2levelsunlocked";
    static inline const std::string Theme3levelsunlocked = "Theme3levelsunlocked";
    static inline const std::string Theme4levelsunlocked = "Theme4levelsunlocked";
};
