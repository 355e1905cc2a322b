/*
 * Ties the ride's classes to the names by which they are looked up at run time, then adds the
 * track builder and, given a world, the coaster templates. The component types go into one global
 * registry, whereas the templates depend on the world that is current at the call.
 */
#include "ride/register.h"

#include "content/track/track_builder.h"
#include "platform/world.h"
#include "ride/cardrifting.h"
#include "ride/changetrack.h"
#include "ride/checktrack.h"
#include "ride/checktrigger.h"
#include "ride/coaster_template.h"
#include "ride/computer_trains.h"
#include "ride/decor.h"
#include "ride/disablerenders.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "ride/forwardmove.h"
#include "ride/instanceplayer.h"
#include "ride/level_instancing.h"
#include "ride/pass_through_guard.h"
#include "ride/ride_telemetry.h"
#include "ride/vehicle.h"

namespace game {

void register_ride_components() {
    auto& types = pf::TypeRegistry::global();
    // The string is the key, not the class name: `ride::component_named` compares it with the
    // type's name and returns null when nothing matches, so a changed string still compiles but is
    // no longer found.
    types.add<Engine>("Engine");
    types.add<Engineref>("Engineref");
    types.add<Changetrack>("Changetrack");
    types.add<Checktrack>("Checktrack");
    types.add<Checktrigger>("Checktrigger");
    types.add<Disablerenders>("Disablerenders");
    types.add<Vehicle>("Vehicle");
    types.add<Forwardmove>("Forwardmove");
    types.add<Cardrifting>("Cardrifting");
    types.add<Instanceplayer>("Instanceplayer");
    types.add<Enablelevel>("Enablelevel");
    types.add<Enableskybox>("Enableskybox");
    types.add<Instancelevel>("Instancelevel");
    types.add<AIcontroller>("AIcontroller");
    types.add<AIengine>("AIengine");
    types.add<AIengine2>("AIengine2");
    types.add<AIcollisioncheck>("AIcollisioncheck");
    types.add<AItriggercheck>("AItriggercheck");
    types.add<Engine2>("Engine2");
    types.add<RideTelemetry>("RideTelemetry");
    types.add<Blinks>("Blinks");
    types.add<Rotateobj>("Rotateobj");
    types.add<objectRotation>("objectRotation");
    types.add<ArrowPanelAnimation>("ArrowPanelAnimation");
    types.add<ButtonHighLightScript>("ButtonHighLightScript");
    types.add<PassThroughGuard>("PassThroughGuard");
    track::register_track_builder();
    // Without a world this step is passed over silently, while the types and the track builder are
    // registered all the same.
    if (pf::World::current_or_null()) coaster::register_coaster_templates();
}

}  // namespace game
