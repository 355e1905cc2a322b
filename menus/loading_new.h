#pragma once
// The loading scene's one cross-scene value: the scene it opens next. Every scene change of the game
// goes through "Loading" with this set first. The loading scene itself is built with the menus.

#include <string>

class LoadingNew {
public:
    static inline std::string Levelname;
};
