#pragma once
// A junction: a trigger volume tagged "Changetrack" that knows its branch and through pieces. Until
// the switch the through piece and its base are shown and the branch is hidden; `Changenow` swaps
// them, once per level.

#include <array>

#include "platform/component.h"
#include "platform/object.h"

class Changetrack : public pf::Component {
public:
    enum class Directiontype : int32_t { Left = 0, Right = 1 };

    static void describe(pf::Describe<Changetrack>& d);
    void start() override;
    void Changenow();

    friend constexpr std::array<pf::EnumName<Directiontype>, 2> enum_names(Directiontype) {
        return {{{Directiontype::Left, "Left"}, {Directiontype::Right, "Right"}}};
    }

    pf::Handle<pf::Object> Tracktobechanged;
    pf::Handle<pf::Object> Tracktobechangebase;
    pf::Handle<pf::Object> Tracktobedisappear;
    pf::Handle<pf::Object> Trackbasedisappear;
    Directiontype Getdirection = Directiontype::Left;
};
