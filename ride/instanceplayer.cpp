#include "ride/instanceplayer.h"

#include <string>

#include "level_ui/uicontrol.h"
#include "menus/menupage.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

// The chosen coaster's template, or the first coaster's when the store has no template of that name,
// so that a level never opens without a train.
pf::Object* coaster_template() {
    const std::string chosen = "Mainengine" + std::to_string(Menupage::Engineselected + 1);
    if (pf::Object* t = pf::resources().find_template(chosen)) return t;
    pf::log_warning("no coaster template " + chosen + "; the level uses Mainengine1");
    return pf::resources().find_template("Mainengine1");
}

}  // namespace

void Instanceplayer::describe(pf::Describe<Instanceplayer>& d) {
    d.field("CosterNum", &Instanceplayer::CosterNum);
}

void Instanceplayer::awake() {
    pf::Object* train = coaster_template();
    if (train) {
        pf::Vec3 position = object().position();
        pf::Quat rotation = object().rotation();
        if (UIcontrol::Savepointpos != pf::Vec3::zero()) {
            position = UIcontrol::Savepointpos;
            rotation = pf::Quat::euler(UIcontrol::Savepointrot);
        }
        pf::instantiate(*train, position, rotation);
    }
    if (auto* r = object().get_component<pf::MeshRenderer>()) r->set_enabled(false);
}
