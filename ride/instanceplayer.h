#pragma once
// The spawn marker of a level: at creation it instances the chosen coaster ("Mainengine" followed by
// `Menupage::Engineselected` + 1) at the last save point when there is one, else at itself. The save
// point outlives the reload of the level scene, so a retry after a fail starts there.

#include "platform/component.h"

class Instanceplayer : public pf::Component {
public:
    static void describe(pf::Describe<Instanceplayer>& d);

    int CosterNum = -1;  // not read

    void awake() override;
};
