#pragma once
// A main menu made of objects in the world, seen through an orthographic camera: a title, a play
// button, settings, achievements and leaderboard buttons, a strip of level buttons that slides in
// from the right and is dragged sideways, a back button and a settings panel. The component sits on
// the camera that it converts pointer positions with. Taps are found by a ray cast and told apart by
// the name of the object hit; a tap on a level opens the loading scene, which opens the scene that
// `LoadingNew.Levelname` names.

#include <string>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"

class Menu : public pf::Component {
public:
    static void describe(pf::Describe<Menu>& d);

    std::string Menugrp = "***************************";
    pf::Handle<pf::Object> Title, Playtbn, Settingsbtn, Achbtn, Leadbtn;
    pf::Handle<pf::Object> Levelset;  // the strip of level buttons
    pf::Handle<pf::Object> Backbtn;
    pf::Handle<pf::SpriteRenderer> Bgimg;  // the background
    pf::Handle<pf::Object> Settingsbg;
    pf::Handle<pf::Camera> Cam;
    pf::Handle<pf::Texture> Menubg, Levelbg;
    float Pos1 = 0, Pos2 = 0, Diff = 0;
    float Minlimit = 0, Maxlimit = 0;  // the strip's x stays between them while dragged
    pf::Vec3 Initialpos, Currentpos;
    bool Isreleased = false;  // the pointer went down and has not moved off as a drag
    bool Islevelopened = false;

    void start() override;
    void update() override;

    void Menuup();
    void Menudown();
    void Levelsup();
    void Levelsdown();
    void Settingsup();
    void Settingsdown();

private:
    float pointer_world_x(pf::Vec2 at) const;
    std::string hit_name(pf::Vec2 at) const;
    void follow_strip();
};
