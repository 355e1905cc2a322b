#pragma once
// Marks a junction volume (the object that carries `Changetrack`) with the branch that keeps the
// train on its course: "Switch" steers onto the junction's branch piece, "Stay" keeps the through
// piece. The player never sees it; the autopilot reads it to steer.

#include <array>

#include "platform/component.h"
#include "platform/reflection.h"

namespace game {

class Routehint : public pf::Component {
public:
    enum class Way : int32_t { Stay = 0, Switch = 1 };

    static void describe(pf::Describe<Routehint>& d);
    void start() override;

    friend constexpr std::array<pf::EnumName<Way>, 2> enum_names(Way) {
        return {{{Way::Stay, "Stay"}, {Way::Switch, "Switch"}}};
    }

    Way take = Way::Stay;
};

}  // namespace game
