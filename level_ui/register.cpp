/*
 * Files the HUD's component classes in the global type registry, in one call. Each string repeats
 * its class name to the letter, odd spellings included, so renaming a class or tidying a string on
 * one side alone would make the two disagree.
 */
#include "level_ui/register.h"

#include "level_ui/helplevel.h"
#include "level_ui/levelcomplete.h"
#include "level_ui/levelfail.h"
#include "level_ui/popups.h"
#include "level_ui/ride_readout.h"
#include "level_ui/uicontrol.h"
#include "level_ui/uiresolutionset.h"
#include "platform/describe.h"

namespace game {

void register_level_ui_components() {
    auto& types = pf::TypeRegistry::global();
    types.add<UIcontrol>("UIcontrol");
    types.add<Helplevel>("Helplevel");
    types.add<Showtutnow>("Showtutnow");
    types.add<Fingeranim>("Fingeranim");
    types.add<Levelcomplete>("Levelcomplete");
    types.add<Levelfail>("Levelfail");
    types.add<Ratepopup>("Ratepopup");
    types.add<Shareunlcokpopup>("Shareunlcokpopup");
    types.add<UIResolutionSet>("UIResolutionSet");
    types.add<adjustToScreen>("adjustToScreen");
    types.add<RideReadout>("RideReadout");
}

}  // namespace game
