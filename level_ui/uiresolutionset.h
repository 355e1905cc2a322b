#pragma once
// Screen adaptation. Interface scenes are laid out for one design resolution; on a screen of another
// shape `UIResolutionSet` works out one process-wide multiplier, the screen's aspect ratio over the
// design's, and corrects the position, rotation or scale of its listed objects once, when the scene
// opens. `adjustToScreen` corrects its own object's x position and scale with the same multiplier,
// and the popups scale their parking positions with it. The multiplier is 0 until the first
// adaptation has run, and the last one to run holds for every later scene.

#include <array>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

enum class TransformProperty { POSITION, ROTATION, SCALE };
enum class Direction { X, Y, Z, XY, YZ, XZ, XYZ };

constexpr std::array<pf::EnumName<TransformProperty>, 3> enum_names(TransformProperty) {
    return {{{TransformProperty::POSITION, "POSITION"},
             {TransformProperty::ROTATION, "ROTATION"},
             {TransformProperty::SCALE, "SCALE"}}};
}

constexpr std::array<pf::EnumName<Direction>, 7> enum_names(Direction) {
    return {{{Direction::X, "X"},
             {Direction::Y, "Y"},
             {Direction::Z, "Z"},
             {Direction::XY, "XY"},
             {Direction::YZ, "YZ"},
             {Direction::XZ, "XZ"},
             {Direction::XYZ, "XYZ"}}};
}

// One object to correct: which property, along which axes, and how strongly (`Multiply` 0 scales the
// value by the multiplier M, 1 by M - 1).
struct ObjectCustom {
    pf::Handle<pf::Object> MainObject;
    TransformProperty transformPropery = TransformProperty::POSITION;
    Direction direction = Direction::X;
    float Multiply = 0;

    static void describe(pf::DescribeRecord<ObjectCustom>& d);
};

class UIResolutionSet : public pf::Component {
public:
    static void describe(pf::Describe<UIResolutionSet>& d);

    static inline float Multiplier = 0;
    static inline bool isDefaultResolution = false;

    pf::Handle<pf::Camera> UICamera;
    pf::Vec2 DefaultRes{1280, 720};
    std::vector<ObjectCustom> UIObjects;
    float currentAspectRatio = 0;
    float defaultAspectRatio = 0;

    void awake() override;

    static float newPosX(float posX) { return Multiplier * posX; }
    static float newScaleValue(float scaleValue) { return Multiplier * scaleValue; }

    void checkResolution(const ObjectCustom& objectCustom);
    void checkPosition(const ObjectCustom& objectCustom);
    void checkPosition(const ObjectCustom& objectCustom, int axis);
    void checkRotation(const ObjectCustom& objectCustom);
    void checkRotation(const ObjectCustom& objectCustom, int axis);
    void checkScale(const ObjectCustom& objectCustom);
    void checkScale(const ObjectCustom& objectCustom, int axis);
};

class adjustToScreen : public pf::Component {
public:
    static void describe(pf::Describe<adjustToScreen>& d);

    bool ShouldScale = false;  // scale the width
    bool scalexy = false;      // scale width and height (when not ShouldScale)

    void start() override;
};

namespace game {

// `ratio` rounded to 3 decimals on its double value, an exact half to the even digit.
float round_ratio(float ratio);
// One axis value corrected with multiplier `m` and strength `k`: v * (m - k).
float corrected(float v, float m, float k);
// The axes (0 x, 1 y, 2 z) a direction corrects, in order; none for a value outside the enum.
std::vector<int> axes_of(Direction direction);

}  // namespace game
