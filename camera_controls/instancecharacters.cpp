/*
 * Replaces a placeholder with a passenger in awake, copying the placeholder's own settings onto
 * the new object's Characteranim.
 */
#include "camera_controls/instancecharacters.h"

#include "platform/render.h"
#include "platform/world.h"

void Instancecharacters::describe(pf::Describe<Instancecharacters>& d) {
    d.field("Spawntemplate", &Instancecharacters::Spawntemplate)
        .field("Timevalue", &Instancecharacters::Timevalue)
        .field("Picknumbervalue", &Instancecharacters::Picknumbervalue)
        .field("PositionsideInstance", &Instancecharacters::PositionsideInstance);
}

void Instancecharacters::awake() {
    // With no template, or one without a root, no passenger appears but the marker is still hidden
    // below.
    if (Spawntemplate && Spawntemplate->root()) {
        pf::Object* passenger = world().instantiate(*Spawntemplate->root(), object().position(),
                                                    object().rotation(), object().parent());
        passenger->set_name(object().name());
        if (auto* anim = passenger->get_component<Characteranim>()) {
            // These are set after instantiate returns, so code that runs inside that call still
            // sees the template's values.
            anim->Sittime = Timevalue;
            anim->Positionside = PositionsideInstance;
            anim->Picknumber = Picknumbervalue;
        }
    }
    if (auto* r = object().get_component<pf::MeshRenderer>()) r->set_enabled(false);
}
