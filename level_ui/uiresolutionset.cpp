/*
 * Compares the screen's aspect ratio with the design's and writes corrected positions, angles or
 * scales into the listed objects. awake() is the entry: it sets the static Multiplier, then sends
 * each entry through checkResolution() to a per-property method, which splits the direction into
 * axes and calls its one-axis overload. That overload reads the object's current value, changes
 * one component and writes it back, so a repeated call corrects an already corrected value.
 * adjustToScreen::start() uses the same Multiplier through the static helpers.
 */
#include "level_ui/uiresolutionset.h"

#include <cfenv>
#include <cmath>

#include "platform/describe.h"
#include "platform/log.h"

namespace {

// Returns a reference into `v`, so callers can assign through it; a number other than 0 or 1 means
// z.
float& axis_of(pf::Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

namespace game {

float round_ratio(float ratio) {
    // nearbyint() follows the current rounding mode, so nearest is set for this one call and the
    // caller's mode is put back after it. 1280 / 720 = 1.77778 becomes 1777.78, then 1778, then
    // 1.778.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(static_cast<double>(ratio) * 1000.0) / 1000.0;
    std::fesetround(mode);
    return static_cast<float>(rounded);
}

// With v = 100, m = 0.75 and k = 1 this is 75 + (-1.3333 * 75) = -25, so a k above m flips the
// sign. m must not be 0, since -1 / m would be infinite.
float corrected(float v, float m, float k) { return v * m + (-1 / m) * (k * (v * m)); }

std::vector<int> axes_of(Direction direction) {
    switch (direction) {
        case Direction::X:
            return {0};
        case Direction::Y:
            return {1};
        case Direction::Z:
            return {2};
        case Direction::XY:
            return {0, 1};
        case Direction::YZ:
            return {1, 2};
        case Direction::XZ:
            return {0, 2};
        case Direction::XYZ:
            return {0, 1, 2};
    }
    // The check methods answer an empty list by writing the object's value back unchanged.
    return {};
}

}  // namespace game

void ObjectCustom::describe(pf::DescribeRecord<ObjectCustom>& d) {
    d.field("MainObject", &ObjectCustom::MainObject)
        .field("transformPropery", &ObjectCustom::transformPropery)
        .field("direction", &ObjectCustom::direction)
        .field("Multiply", &ObjectCustom::Multiply);
}

void UIResolutionSet::describe(pf::Describe<UIResolutionSet>& d) {
    d.field("UICamera", &UIResolutionSet::UICamera)
        .field("DefaultRes", &UIResolutionSet::DefaultRes)
        .positive()
        .field("UIObjects", &UIResolutionSet::UIObjects)
        .field("currentAspectRatio", &UIResolutionSet::currentAspectRatio)
        .field("defaultAspectRatio", &UIResolutionSet::defaultAspectRatio);
}

void UIResolutionSet::awake() {
    // Set ahead of the camera tests, so it is filled in even when they end the method. Those early
    // returns leave the static Multiplier and isDefaultResolution as they were.
    defaultAspectRatio = game::round_ratio(DefaultRes.x / DefaultRes.y);
    if (!UICamera) {
        pf::log("No Camera found with the tag MainCamera");
        return;
    }
    if (!UICamera->orthographic) {
        pf::log("It works for only OrthoGraphic Cameras");
        return;
    }
    currentAspectRatio = game::round_ratio(UICamera->aspect());
    // Both ratios are already rounded to 3 decimals, so for ordinary screen shapes two different
    // ones lie about 0.001 apart, far beyond this tolerance.
    isDefaultResolution = std::fabs(currentAspectRatio - defaultAspectRatio) <
                          1e-6f * std::fmax(std::fabs(currentAspectRatio), std::fabs(defaultAspectRatio));
    // Stored before the early return because adjustToScreen reads it on the design shape too,
    // where it is 1. A 1024 x 768 screen against 1280 x 720 gives 1.333 / 1.778, about 0.75.
    Multiplier = currentAspectRatio / defaultAspectRatio;
    if (isDefaultResolution) return;
    for (const ObjectCustom& entry : UIObjects) checkResolution(entry);
}

void UIResolutionSet::checkResolution(const ObjectCustom& objectCustom) {
    switch (objectCustom.transformPropery) {
        case TransformProperty::POSITION:
            checkPosition(objectCustom);
            break;
        case TransformProperty::ROTATION:
            checkRotation(objectCustom);
            break;
        case TransformProperty::SCALE:
            checkScale(objectCustom);
            break;
    }
}

void UIResolutionSet::checkPosition(const ObjectCustom& objectCustom) {
    if (!objectCustom.MainObject) return;
    const std::vector<int> axes = game::axes_of(objectCustom.direction);
    if (axes.empty()) objectCustom.MainObject->set_position(objectCustom.MainObject->position());
    // Each pass reads the position afresh, so for XY the y pass keeps the x that was just
    // corrected.
    for (int axis : axes) checkPosition(objectCustom, axis);
}

void UIResolutionSet::checkPosition(const ObjectCustom& objectCustom, int axis) {
    if (!objectCustom.MainObject) return;
    pf::Vec3 v = objectCustom.MainObject->position();
    axis_of(v, axis) = game::corrected(axis_of(v, axis), Multiplier, objectCustom.Multiply);
    objectCustom.MainObject->set_position(v);
}

void UIResolutionSet::checkRotation(const ObjectCustom& objectCustom) {
    if (!objectCustom.MainObject) return;
    const std::vector<int> axes = game::axes_of(objectCustom.direction);
    if (axes.empty())
        objectCustom.MainObject->set_local_euler_angles(objectCustom.MainObject->local_euler_angles());
    for (int axis : axes) checkRotation(objectCustom, axis);
}

void UIResolutionSet::checkRotation(const ObjectCustom& objectCustom, int axis) {
    if (!objectCustom.MainObject) return;
    pf::Vec3 v = objectCustom.MainObject->local_euler_angles();
    // The angle is scaled as a plain number: 40 degrees with Multiplier 0.75 and Multiply 0
    // becomes 30.
    axis_of(v, axis) = game::corrected(axis_of(v, axis), Multiplier, objectCustom.Multiply);
    objectCustom.MainObject->set_local_euler_angles(v);
}

void UIResolutionSet::checkScale(const ObjectCustom& objectCustom) {
    if (!objectCustom.MainObject) return;
    const std::vector<int> axes = game::axes_of(objectCustom.direction);
    if (axes.empty()) objectCustom.MainObject->set_local_scale(objectCustom.MainObject->local_scale());
    for (int axis : axes) checkScale(objectCustom, axis);
}

void UIResolutionSet::checkScale(const ObjectCustom& objectCustom, int axis) {
    if (!objectCustom.MainObject) return;
    pf::Vec3 v = objectCustom.MainObject->local_scale();
    axis_of(v, axis) = game::corrected(axis_of(v, axis), Multiplier, objectCustom.Multiply);
    objectCustom.MainObject->set_local_scale(v);
}

void adjustToScreen::describe(pf::Describe<adjustToScreen>& d) {
    d.field("ShouldScale", &adjustToScreen::ShouldScale).field("scalexy", &adjustToScreen::scalexy);
}

void adjustToScreen::start() {
    pf::Vec3 p = object().position();
    // A Multiplier still at 0 would move x to 0 and flatten the scaled axes, so a UIResolutionSet
    // must have adapted before this runs.
    p.x = UIResolutionSet::newPosX(p.x);
    object().set_position(p);
    pf::Vec3 s = object().local_scale();
    // ShouldScale wins when both flags are set, leaving y alone. With neither set, the scale is
    // written back as it was read.
    if (ShouldScale) {
        s.x = UIResolutionSet::newScaleValue(s.x);
    } else if (scalexy) {
        s.x = UIResolutionSet::newScaleValue(s.x);
        s.y = UIResolutionSet::newScaleValue(s.y);
    }
    object().set_local_scale(s);
}
