#pragma once
// The ride camera. It opens a fresh level with a fly-in along the level's path "Path1", then follows
// the player's train in the view that `Camview` names (and, while `Iscamlong`, in the long view
// `Longcamview`), easing a fraction of the way toward each view's target in every physics step.
//
//   Camview picks the view: the fly-in (0), the two chase views (1, 2), the orbit (3), watching the
//   train (5), the crash point (6) and the victory orbit (7); with any other number the camera is
//   left to whatever tween moves it. Longcamview: 1 fixed post, 2 low orbit, 3 swinging orbit.
//   The numbers are named in camera_controls/camera_views.h.

#include "camera_controls/camera_views.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/physics.h"

class Engine;

class Camfollow : public pf::Component {
public:
    static void describe(pf::Describe<Camfollow>& d);

    pf::Handle<pf::Object> Player;            // the lead car
    pf::Handle<pf::Object> Campos1;           // scene value: the marker the chase views move to an anchor
    pf::Handle<pf::Object> Requirecampos;     // lead car's "Requirecampos": view 1 anchor
    pf::Handle<pf::Object> Camview2pos;       // lead car's "Camview2": view 2 anchor, orbit tilt
    pf::Handle<pf::Object> Pickpos;           // lead car's "Pickposition": finish pose
    pf::Handle<pf::Object> Requirecamparent;  // train's "Rotatecampos (1)": the orbit anchor
    pf::Handle<Engine> _engineref;
    pf::Handle<pf::RigidBody> Mainenine;  // the lead car's body
    pf::Handle<pf::Object> Longcampos;    // "Campos" child of the last "Longview" entered
    int Camview = game::camera_view::k_chase_2;
    int Longcamview = game::long_view::k_post;
    float Speed = 0;         // follow rate
    float Camvalue = 0;      // orbit angle of views 3 and 7, degrees
    float Longcamvalue = 0;  // orbit angle of long views 2 and 3, degrees; never reset
    pf::Handle<pf::Camera> Thiscam;

    static inline bool Iscamlong = false;
    static inline pf::Handle<Camfollow> Obj;

    void awake() override;
    void start() override;
    void fixed_update() override;
    void late_update() override;

    void Initcam();
    // A point on a horizontal circle of `radius` round `origin`, radius*sqrt(1/2) + Heightval above
    // the lead car.
    pf::Vec3 PointOnCircle(float radius, float angleInDegrees, pf::Vec3 origin, float Heightval) const;
    // A point on a tilted circle round `origin`: it swings above and below as the angle turns.
    pf::Vec3 PointOnCircle1(float radius, float angleInDegrees, pf::Vec3 origin, float Heightval) const;

    static constexpr float k_far_clip = 800;
    // The least height the camera eases to, over the ground at y = 0 that every level stands on: the
    // orbit that swings below the train stays above the ground where the track runs low.
    static constexpr float k_lowest_height = 1.5f;
    static constexpr float k_fly_in_seconds = 6;

private:
    void start_fly_in(pf::Vec3 start_point);
    void run_view();
    void run_long_view();
    void chase_view_1(float dt);
    void chase_view_2(float dt);
    void orbit_view(float dt);
    void victory_orbit_view(float dt);
    void post_view(float dt);
    void low_orbit_view(float dt);
    void swinging_orbit_view(float dt);
    void update_orbit_anchor(float angle);
    void speed_from_train(float divisor, float fallback);
    pf::Vec3 lead_car_position() const;
    void move_toward(pf::Vec3 target, float weight);
    void turn_toward(pf::Quat target, float weight);
    void look_at(pf::Vec3 point, float weight);
};
