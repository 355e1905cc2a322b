#include "level_ui/register.h"

#include "level_ui/helplevel.h"
#include "level_ui/hud_assets.h"
#include "level_ui/uicontrol.h"
#include "platform/audio.h"
#include "platform/describe.h"
#include "platform/resources.h"

void register_level_ui_components() {
    auto& types = pf::TypeRegistry::global();
    types.add<UIcontrol>("UIcontrol");
    types.add<Helplevel>("Helplevel");
}

void register_level_ui_assets() {
    pf::Resources& store = pf::resources();
    store.register_procedural("clip", "Playbg",
                              [] { return pf::audio::synthesize("level_music", "Playbg"); });
    store.register_procedural("clip", "Levelfail", [] { return pf::audio::synthesize("fail", "Levelfail"); });
    // The passengers' clips, which the HUD hands out.
    store.register_procedural("clip", "Passengerscream",
                              [] { return pf::audio::synthesize("scream", "Passengerscream"); });
    store.register_procedural("clip", "Passengercrash",
                              [] { return pf::audio::synthesize("crash", "Passengercrash"); });
    store.register_procedural("texture", "Mutetex", [] { return sound_switch_face("Mutetex", false); });
    store.register_procedural("texture", "Unmutetex", [] { return sound_switch_face("Unmutetex", true); });
}
