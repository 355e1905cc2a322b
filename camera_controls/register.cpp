#include "camera_controls/register.h"

#include "camera_controls/camfollow.h"
#include "camera_controls/characteranim.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/controlsdrag.h"
#include "camera_controls/instancecharacters.h"
#include "camera_controls/newcontrols.h"
#include "platform/describe.h"

namespace game {

void register_camera_controls_components() {
    auto& types = pf::TypeRegistry::global();
    types.add<Camfollow>("Camfollow");
    types.add<Controlsdrag>("Controlsdrag");
    types.add<Newcontrols>("Newcontrols");
    types.add<Characteranim>("Characteranim");
    types.add<Charactercontrollernew>("Charactercontrollernew");
    types.add<Instancecharacters>("Instancecharacters");
}

}  // namespace game
