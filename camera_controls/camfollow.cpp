/*
 * Sets the ride camera up at the start of a level and provides the moves its views are built from.
 * start finds the train's lead car and the anchors below it, then picks the opening by the save
 * point: a fly-in for a fresh start, or chase view 1 straight away. During the fly-in tweens carry
 * the position while late_update only turns the camera toward the car, until the delayed Initcam
 * call hands over to the chase view. The helpers at the end compute points on circles round the
 * train and ease position or rotation by a weight.
 */
#include "camera_controls/camfollow.h"

#include <algorithm>
#include <cmath>

#include "camera_controls/camera_views.h"
#include "level_ui/uicontrol.h"
#include "platform/describe.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "ride/engine.h"

void Camfollow::describe(pf::Describe<Camfollow>& d) {
    d.field("Player", &Camfollow::Player)
        .field("Campos1", &Camfollow::Campos1)
        .field("Requirecampos", &Camfollow::Requirecampos)
        .field("Camview2pos", &Camfollow::Camview2pos)
        .field("Pickpos", &Camfollow::Pickpos)
        .field("Requirecamparent", &Camfollow::Requirecamparent)
        .field("_engineref", &Camfollow::_engineref)
        .field("Mainenine", &Camfollow::Mainenine)
        .field("Longcampos", &Camfollow::Longcampos)
        .field("Camview", &Camfollow::Camview)
        .field("Longcamview", &Camfollow::Longcamview)
        .field("Speed", &Camfollow::Speed)
        .field("Camvalue", &Camfollow::Camvalue)
        .field("Longcamvalue", &Camfollow::Longcamvalue)
        .field("Thiscam", &Camfollow::Thiscam);
    // start_fly_in schedules this method by the same string, so a new name has to be changed in
    // both places.
    d.method("Initcam", &Camfollow::Initcam);
}

void Camfollow::awake() {
    Obj = this;
    // The marker is moved onto the train's anchors every step; riding below the camera it would be
    // dragged along by the very move it is the target of.
    if (Campos1 && Campos1->is_child_of(object())) Campos1->set_parent(nullptr, true);
}

namespace {

// Skips inactive roots with everything below them. In each other root only the one descendant that
// find_descendant returns is tested; if it is inactive, the search goes on with the next root.
// Returns null when nothing fits.
pf::Object* find_anywhere(std::string_view name) {
    for (pf::Object* root : pf::World::current().roots()) {
        if (!root->active_in_hierarchy()) continue;
        if (root->name() == name) return root;
        if (pf::Object* below = root->find_descendant(name); below && below->active_in_hierarchy())
            return below;
    }
    return nullptr;
}

// A direct child wins over a deeper object of the same name; null when there is neither.
pf::Object* find_below(pf::Object& parent, std::string_view name) {
    if (pf::Object* child = parent.find_child(name)) return child;
    return parent.find_descendant(name);
}

}  // namespace

void Camfollow::start() {
    Thiscam = object().get_component<pf::Camera>();
    if (Thiscam) Thiscam->far_clip = k_far_clip;

    // A running engine takes precedence over the reference set in the scene. Without an engine or
    // a first entry in AllBases, start ends here: no tween begins and Camview keeps its value.
    if (Engine::Obj) _engineref = Engine::Obj;
    if (!_engineref || _engineref->AllBases.empty() || !_engineref->AllBases.front()) return;
    Mainenine = _engineref->AllBases.front();
    Player = &Mainenine->object();

    Requirecampos = find_below(*Player, "Requirecampos");
    Camview2pos = find_below(*Player, "Camview2");
    Pickpos = find_below(*Player, "Pickposition");
    Requirecamparent = find_below(_engineref->object(), "Rotatecampos (1)");

    pf::Vec3 r = Requirecampos ? Requirecampos->position() : Player->position();
    // The offset is along the world's z axis, whatever the car's heading: an anchor at (5, 3, 40)
    // gives (5, 3, 30).
    pf::Vec3 start_point{r.x, r.y, r.z - 10};
    // A save point of exactly zero stands for "none", so a real one must not lie at the origin.
    if (UIcontrol::Savepointpos == pf::Vec3::zero()) {
        start_fly_in(start_point);
    } else {
        pf::tween::move_to(
            &object(),
            {{"position", start_point}, {"time", 0.5f}, {"easetype", "Linear"}, {"islocal", true}});
        Iscamlong = false;
        Camview = game::camera_view::k_chase_1;
    }
}

// A fresh start: the camera flies along "Path1" for 6 s, turning toward the train every frame, then
// takes chase view 1.
void Camfollow::start_fly_in(pf::Vec3 start_point) {
    // This short move is the one that remains when no active "Path1" with children is found below.
    pf::tween::move_to(
        &object(), {{"position", start_point}, {"time", 2.0f}, {"easetype", "Linear"}, {"islocal", true}});
    Iscamlong = false;
    Camview = game::camera_view::k_fly_in;
    // Scheduled before the path is looked up, so the chase view follows even without a path. The
    // path tween uses the same duration, which makes the view change as the flight ends.
    invoke("Initcam", k_fly_in_seconds);
    Camvalue = -90;
    pf::Object* path = find_anywhere("Path1");
    if (!path || path->child_count() == 0) return;
    pf::Value::List points;
    // The flight visits the children in their order under "Path1", so reordering them changes the
    // route.
    for (pf::Object* point : path->children()) points.emplace_back(point);
    pf::tween::move_to(&object(), {{"path", points}, {"time", k_fly_in_seconds}, {"easetype", "Linear"}});
}

void Camfollow::Initcam() { Camview = game::camera_view::k_chase_1; }

void Camfollow::late_update() {
    if (Iscamlong || Camview != game::camera_view::k_fly_in || !Mainenine) return;
    // The weight is a share of the turn still left: at 60 frames a second it is 2 / 60, about 3%
    // per frame.
    look_at(lead_car_position(), 2 * pf::time::delta());
}

// Only x and z come from `origin`; the height is based on the lead car. With radius 10, angle 90
// and Heightval 1 the point is 10 further along z and about 8.07 above the car.
pf::Vec3 Camfollow::PointOnCircle(float radius, float angleInDegrees, pf::Vec3 origin,
                                  float Heightval) const {
    float theta = angleInDegrees * (3.1415927f / 180);
    return {origin.x + std::cos(theta) * radius, lead_car_position().y + radius * 0.70710677f + Heightval,
            origin.z + std::sin(theta) * radius};
}

// The sine drives both y and z, so the ring is tilted: radius 10 at 90 degrees gives 10 up and 10
// along z, at 0 degrees 10 along x alone. The last argument is ignored.
pf::Vec3 Camfollow::PointOnCircle1(float radius, float angleInDegrees, pf::Vec3 origin, float) const {
    float theta = angleInDegrees * (3.1415927f / 180);
    return {origin.x + std::cos(theta) * radius, origin.y + std::sin(theta) * radius,
            origin.z + std::sin(theta) * radius};
}

// Without a lead car this is the camera's own position, which look_at then treats as no direction
// at all.
pf::Vec3 Camfollow::lead_car_position() const {
    return Mainenine ? Mainenine->position() : object().position();
}

void Camfollow::move_toward(pf::Vec3 target, float weight) {
    // The floor applies to the target, not to the result, so a camera already below it rises
    // gradually instead of jumping.
    target.y = std::max(target.y, k_lowest_height);
    object().set_position(pf::lerp(object().position(), target, weight));
}

void Camfollow::turn_toward(pf::Quat target, float weight) {
    object().set_rotation(pf::nlerp(object().rotation(), target, weight));
}

void Camfollow::look_at(pf::Vec3 point, float weight) {
    pf::Vec3 to = point - object().position();
    // A point closer than a millionth of a unit gives no usable direction to normalise, so the
    // rotation is left as it is.
    if (to.length_squared() < 1e-12f) return;
    turn_toward(pf::Quat::look_rotation(to.normalized(), pf::Vec3::up()), weight);
}
