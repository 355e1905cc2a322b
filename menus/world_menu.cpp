/*
 * Drives a menu with a main view, a level strip and a settings panel by sliding objects in and out
 * with tweens. On a press, update looks up the name of the object hit and switches view, then
 * records where the pointer and the strip were. While the pointer is held, Diff measures its
 * travel from that press and decides between a tap, which can open a level on release, and a drag,
 * which follow_strip turns into strip movement.
 */
#include "menus/world_menu.h"

#include <algorithm>
#include <cmath>

#include "camera_controls/touch_state.h"
#include "platform/describe.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

constexpr float k_ray_length = 100;
constexpr float k_drag = 0.1f;  // world units the pointer moves before a press is a drag
constexpr float k_strip_follow = 5;

void move(const pf::Handle<pf::Object>& o, const char* axis, float to, float time, float delay,
          const char* ease) {
    if (o) pf::tween::move_to(o.get(), {{axis, to}, {"time", time}, {"delay", delay}, {"easetype", ease}});
}

// A touch takes precedence over the mouse, in step with pointer_held.
pf::Vec2 held_pointer() {
    return pf::input::touch_count() > 0 ? pf::input::touch(0).position : pf::input::mouse_position();
}

bool pointer_held() { return pf::input::touch_count() > 0 || pf::input::mouse_button(0); }

}  // namespace

void Menu::describe(pf::Describe<Menu>& d) {
    d.field("Menugrp", &Menu::Menugrp)
        .field("Title", &Menu::Title)
        .field("Playtbn", &Menu::Playtbn)
        .field("Settingsbtn", &Menu::Settingsbtn)
        .field("Achbtn", &Menu::Achbtn)
        .field("Leadbtn", &Menu::Leadbtn)
        .field("Levelset", &Menu::Levelset)
        .field("Backbtn", &Menu::Backbtn)
        .field("Bgimg", &Menu::Bgimg)
        .field("Settingsbg", &Menu::Settingsbg)
        .field("Cam", &Menu::Cam)
        .field("Menubg", &Menu::Menubg)
        .field("Levelbg", &Menu::Levelbg)
        .field("Pos1", &Menu::Pos1)
        .field("Pos2", &Menu::Pos2)
        .field("Diff", &Menu::Diff)
        .field("Minlimit", &Menu::Minlimit)
        .field("Maxlimit", &Menu::Maxlimit)
        .field("Initialpos", &Menu::Initialpos)
        .field("Currentpos", &Menu::Currentpos)
        .field("Isreleased", &Menu::Isreleased)
        .field("Islevelopened", &Menu::Islevelopened);
    d.method("Menuup", &Menu::Menuup)
        .method("Menudown", &Menu::Menudown)
        .method("Levelsup", &Menu::Levelsup)
        .method("Levelsdown", &Menu::Levelsdown)
        .method("Settingsup", &Menu::Settingsup)
        .method("Settingsdown", &Menu::Settingsdown);
}

void Menu::start() {
    Menuup();
    // Set here, these replace any limits the scene supplied. The minimum must not exceed the
    // maximum, as std::clamp requires.
    Minlimit = -59;
    Maxlimit = 0;
}

// The parts arrive staggered: the title ends at 1 s, the play button at 0.25 + 1 = 1.25 s and the
// three small buttons at 0.75 + 0.7 = 1.45 s.
void Menu::Menuup() {
    move(Title, "y", 0, 1, 0, "easeoutback");
    for (const auto* b : {&Settingsbtn, &Achbtn, &Leadbtn}) move(*b, "y", 4, 0.7f, 0.75f, "easeoutback");
    move(Playtbn, "y", -4, 1, 0.25f, "easeoutback");
}

void Menu::Menudown() {
    move(Title, "y", 15, 0.25f, 0, "easeinback");
    for (const auto* b : {&Settingsbtn, &Achbtn, &Leadbtn}) move(*b, "y", 10, 0.25f, 0, "easeinback");
    move(Playtbn, "y", -14, 0.25f, 0, "easeinback");
}

void Menu::Levelsup() {
    Islevelopened = true;
    move(Levelset, "x", 0, 0.5f, 0, "Linear");
    move(Backbtn, "y", 4, 0.5f, 0, "Linear");
    if (Bgimg) Bgimg->sprite = Levelbg;
}

// Leaves the strip where it is; the Back branch in update slides it out.
void Menu::Levelsdown() {
    Islevelopened = false;
    move(Backbtn, "y", 10, 0.5f, 0, "Linear");
    if (Bgimg) Bgimg->sprite = Menubg;
}

void Menu::Settingsup() {
    move(Settingsbg, "x", 0, 1, 0, "easeoutback");
    if (Bgimg) Bgimg->sprite = Levelbg;
}

void Menu::Settingsdown() {
    if (Bgimg) Bgimg->sprite = Menubg;
    move(Settingsbg, "x", -20, 0.5f, 0, "easeinback");
}

// Uses the camera on this component's own object, not Cam. Without one each position is 0, so Diff
// stays 0 and no press becomes a drag.
float Menu::pointer_world_x(pf::Vec2 at) const {
    const pf::Camera* own = object().get_component<pf::Camera>();
    return own ? own->screen_to_world_point({at.x, at.y, 0}).x : 0;
}

std::string Menu::hit_name(pf::Vec2 at) const {
    if (!Cam) return {};
    const pf::Ray ray = Cam->screen_point_to_ray(at);
    auto hit = pf::physics::raycast(ray.origin, ray.direction, k_ray_length);
    return hit && hit->object ? hit->object->name() : std::string();
}

void Menu::update() {
    pf::Vec2 at;
    if (game::pointer_pressed(at)) {
        const std::string name = hit_name(at);
        if (name == "Play") {
            Levelsup();
            Menudown();
        }
        if (name == "Back") {
            Menuup();
            Levelsdown();
            // x 20 lies beyond Maxlimit, so Levelsdown has to clear Islevelopened or follow_strip
            // could pull the strip back to 0.
            move(Levelset, "x", 20, 0.5f, 0, "Linear");
        }
        if (name == "Settings") {
            Settingsup();
            Menudown();
        }
        if (name == "Home") {
            Settingsdown();
            Menuup();
        }
        Pos1 = pointer_world_x(at);
        if (Levelset) Initialpos = Levelset->position();
        // Also stops the strip from easing after an earlier drag, until this press becomes a drag
        // itself.
        Isreleased = true;
    }
    if (pointer_held()) {
        Pos2 = pointer_world_x(held_pointer());
        Diff = Pos2 - Pos1;
        if (std::fabs(Diff) > k_drag) Isreleased = false;
    }
    // pointer_released has to be tested first, since it fills in the position that hit_name uses.
    // Any name containing "Level" counts.
    if (game::pointer_released(at) && std::fabs(Diff) <= k_drag &&
        hit_name(at).find("Level") != std::string::npos)
        pf::scene::load_async("Loading");
    // Isreleased stays false after the pointer is lifted, so the strip goes on easing to its aim
    // until the next press.
    if (!Isreleased && Islevelopened) follow_strip();
}

// The strip is held inside the limits and eases towards where the drag puts it.
void Menu::follow_strip() {
    if (!Levelset) return;
    Currentpos = Levelset->position();
    if (Currentpos.x < Minlimit || Currentpos.x > Maxlimit) {
        Currentpos.x = std::clamp(Currentpos.x, Minlimit, Maxlimit);
        Levelset->set_position(Currentpos);
    }
    // The strip travels twice the drag: from x -10, a Diff of -1.5 aims at -13. With a frame of
    // 0.02 s it covers 5 * 0.02 = 0.1 of the way, to -10.3.
    const pf::Vec3 aim{std::clamp(Initialpos.x + 2 * Diff, Minlimit, Maxlimit), Initialpos.y, Initialpos.z};
    Levelset->set_position(Currentpos + (aim - Currentpos) * (k_strip_follow * pf::time::delta()));
}
