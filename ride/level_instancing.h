#pragma once
// Building the chosen level in a theme scene. A theme scene holds every level content of its theme
// switched off; when it opens, `Enablelevel` switches on the one `Menupage::LevelIndex` names and
// `Enableskybox` gives the scene that level's sky. Markers inside a level content run when the content
// is switched on: the spawn marker (`Instanceplayer`) places the chosen coaster and `Instancelevel`
// markers place further templates.
//
// The menus hand over indices that fit the scene's lists; one that does not (the command line can
// give any number) is logged and the first entry is used instead, so a level always opens.

#include <vector>

#include "platform/component.h"
#include "platform/render.h"
#include "platform/resources.h"

class Enablelevel : public pf::Component {
public:
    static void describe(pf::Describe<Enablelevel>& d);

    std::vector<pf::Handle<pf::Object>> Alllevels;  // the level contents, indexed by `LevelIndex`

    void awake() override;
};

class Enableskybox : public pf::Component {
public:
    static void describe(pf::Describe<Enableskybox>& d);

    std::vector<pf::Handle<pf::Material>> Skyboxmaterials;
    std::vector<int> Levelnumber;  // for each level content, the index of its sky

    void start() override;
};

class Instancelevel : public pf::Component {
public:
    static void describe(pf::Describe<Instancelevel>& d);

    pf::Handle<pf::TemplateAsset> Leveltemplate;
    bool Makeparent = false;  // the instance becomes a child of this marker
    bool ItsPos = false;      // true: where the template itself stands; false: where this marker stands

    void awake() override;
};
