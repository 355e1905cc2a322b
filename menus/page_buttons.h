#pragma once
// The buttons of the theme page and the level page. A button sends its tap to one of these, which
// holds the choice the button stands for.

#include <string>

#include "platform/component.h"

// A theme entry: an open theme opens its level list on the level page; a locked one is bought with
// stars when the star total reaches its price.
class Themebutton : public pf::Component {
public:
    static void describe(pf::Describe<Themebutton>& d);

    int number = 1;  // the theme, 1..4

    void pick();
};

// A level button of one theme's list: names the level content it plays ("1_4": theme 1, content
// 4), then picks its level on the list's level page, which starts an open level with the coaster
// on show in the garage.
class Levelbutton : public pf::Component {
public:
    static void describe(pf::Describe<Levelbutton>& d);

    std::string content;
    int number = 1;  // the level within its theme, 1-based

    void pick();
};
