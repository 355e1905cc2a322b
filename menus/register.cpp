/*
 * Fills the global type registry with the component types of the menus and the start-up scene,
 * each under a string name. The function keeps no state of its own and has no result beyond the
 * entries it adds.
 */
#include "menus/register.h"

#include "menus/exit_popup.h"
#include "menus/levelselectionpage.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/page_buttons.h"
#include "menus/ride_readout_switch.h"
#include "menus/scroll_grid.h"
#include "menus/shape_anchor.h"
#include "menus/sharepopup.h"
#include "menus/startup.h"
#include "menus/themeselection.h"
#include "menus/upgradepage.h"
#include "menus/world_menu.h"
#include "platform/describe.h"

namespace game {

void register_menus_components() {
    // Each name is a literal separate from the C++ type, so renaming a class does not change the
    // name it is registered under.
    auto& types = pf::TypeRegistry::global();
    types.add<LoadingNew>("LoadingNew");
    types.add<AdSetupController>("AdSetupController");
    types.add<WelcomeGiftPopHandler>("WelcomeGiftPopHandler");
    types.add<FullScreenController>("FullScreenController");
    types.add<DontDestroyOnLoad>("DontDestroyOnLoad");
    types.add<ExitPopUp>("ExitPopUp");
    types.add<WebViewHandler>("WebViewHandler");
    types.add<Menupage>("Menupage");
    types.add<Showcoins>("Showcoins");
    types.add<Checkcashnow>("Checkcashnow");
    types.add<Setttingspage>("Setttingspage");
    types.add<Canvashandler>("Canvashandler");
    types.add<Upgradepage>("Upgradepage");
    types.add<Sharepopup>("Sharepopup");
    types.add<Themeselection>("Themeselection");
    types.add<Levelselectionpage>("Levelselectionpage");
    types.add<Themebutton>("Themebutton");
    types.add<Levelbutton>("Levelbutton");
    // ScrollGrid and ShapeAnchor belong to namespace game, and their registered names leave that
    // prefix out.
    types.add<ScrollGrid>("ScrollGrid");
    types.add<ShapeAnchor>("ShapeAnchor");
    types.add<Menu>("Menu");
    types.add<RideReadoutSwitch>("RideReadoutSwitch");
}

}  // namespace game
