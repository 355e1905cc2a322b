#include "menus/register.h"

#include "menus/exit_popup.h"
#include "menus/loading_new.h"
#include "menus/startup.h"
#include "platform/describe.h"

void register_menus_components() {
    auto& types = pf::TypeRegistry::global();
    types.add<LoadingNew>("LoadingNew");
    types.add<AdSetupController>("AdSetupController");
    types.add<WelcomeGiftPopHandler>("WelcomeGiftPopHandler");
    types.add<FullScreenController>("FullScreenController");
    types.add<DontDestroyOnLoad>("DontDestroyOnLoad");
    types.add<ExitPopUp>("ExitPopUp");
    types.add<WebViewHandler>("WebViewHandler");
}
