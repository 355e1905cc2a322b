#include "menus/register.h"

#include "menus/exit_popup.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/startup.h"
#include "menus/upgradepage.h"
#include "platform/audio.h"
#include "platform/describe.h"
#include "platform/resources.h"

namespace game {

void register_menus_components() {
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
}

void register_menus_assets() {
    pf::Resources& store = pf::resources();
    store.register_procedural("clip", "Menumusic",
                              [] { return pf::audio::synthesize("menu_music", "Menumusic"); });
    store.register_procedural("clip", "Menuclick",
                              [] { return pf::audio::synthesize("click", "Menuclick"); });
}

}  // namespace game
