#include "content/game_statics.h"

#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "menus/exit_popup.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/startup.h"
#include "menus/upgradepage.h"
#include "ride/engine.h"
#include "ride/vehicle.h"

namespace game {

void reset_game_statics() {
    Engine::Obj = {};
    Engine::Savepointpos.clear();
    Engine::Savepointrot.clear();
    Vehicle::Isstop = true;
    Vehicle::Mee = {};
    Controlsdrag::Dragvalue = 0;
    Controlsdrag::Obj = {};
    Camfollow::Iscamlong = false;
    Camfollow::Obj = {};
    Charactercontrollernew::obj = {};
    UIcontrol::Obj = {};
    UIcontrol::clear_save_point();
    Helplevel::Obj = {};
    LoadingNew::Levelname = "Level";
    LoadingNew::Obj = {};
    AdSetupController::instance = {};
    WelcomeGiftPopHandler::instance = {};
    ExitPopUp::instance = {};
    WebViewHandler::instance = {};
    Menupage::obj = {};
    Menupage::reset_statics();
    Showcoins::Obj = {};
    Setttingspage::Obj = {};
    Upgradepage::Obj = {};
}

}  // namespace game
