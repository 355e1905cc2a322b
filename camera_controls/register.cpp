/*
 * Enters the component classes of this folder in the global type registry, each under a fixed
 * string.
 */
#include "camera_controls/register.h"

#include "camera_controls/alternative_cameras.h"
#include "camera_controls/camfollow.h"
#include "camera_controls/characteranim.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/controlsdrag.h"
#include "camera_controls/figure_animators.h"
#include "camera_controls/instancecharacters.h"
#include "camera_controls/newcontrols.h"
#include "camera_controls/parachute.h"
#include "platform/describe.h"

namespace game {

void register_camera_controls_components() {
    // The registry is shared by the whole process, not owned by a world.
    auto& types = pf::TypeRegistry::global();
    // The string is the type's registered name and does not follow the class: after renaming a
    // class, keep the string so that data using the old name still matches. Case counts too, as in
    // follow and getdir below.
    types.add<Camfollow>("Camfollow");
    types.add<Controlsdrag>("Controlsdrag");
    types.add<Newcontrols>("Newcontrols");
    types.add<Characteranim>("Characteranim");
    types.add<Charactercontrollernew>("Charactercontrollernew");
    types.add<Instancecharacters>("Instancecharacters");
    types.add<Parachute>("Parachute");
    types.add<Circle>("Circle");
    types.add<TiltAround>("TiltAround");
    types.add<GyroRotate>("GyroRotate");
    types.add<follow>("follow");
    types.add<getdir>("getdir");
    types.add<CharacterAnimator>("CharacterAnimator");
    types.add<CharacterAnimSelector>("CharacterAnimSelector");
}

}  // namespace game
