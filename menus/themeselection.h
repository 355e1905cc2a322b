#pragma once
// The theme page's saved key: the flag string of the four themes, index 0 being theme 1.

#include <string>

class Themeselection {
public:
    static inline const std::string Themeunlocked = "Themeunlocked";
};
