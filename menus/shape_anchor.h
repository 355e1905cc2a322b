#pragma once
// Places an interface widget by other anchors and another offset while the screen is taller than it
// is wide, and by the ones its scene gave it otherwise: a page that stands at the right edge beside
// a model on a wide screen stands at the bottom below it on a tall one.

#include "platform/component.h"
#include "platform/math.h"

namespace game {

class ShapeAnchor : public pf::Component {
public:
    static void describe(pf::Describe<ShapeAnchor>& d);

    pf::Vec2 tall_anchor{0.5f, 0};  // both anchors on a tall screen
    pf::Vec2 tall_position{0, 0};   // and the offset from them, in design pixels

    void awake() override;
    void update() override;

private:
    pf::Vec2 wide_min_, wide_max_;
    pf::Vec3 wide_position_;
};

}  // namespace game
