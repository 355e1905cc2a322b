#pragma once
// The scene context at 60 frames a second with a small figure ("Figure" with "Arm" and "Body/Head") and clips
// that hold the arm at one angle, made in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/world.h"
#include "tests/support/scene_context.h"

namespace pf::test {

using test_support::k_frame;

struct AnimatorTest : test_support::SceneTest {
    Object* figure = nullptr;
    Object* arm = nullptr;
    Object* head = nullptr;
    std::vector<std::unique_ptr<Asset>> assets;

    AnimatorTest() {
        figure = make_figure("Figure");
        arm = figure->find_child("Arm");
        head = figure->find_child("Body/Head");
    }

    Object* make_figure(const std::string& name) {
        Object* f = world.create_object(name);
        world.create_object("Arm", f)->set_local_position({0.3f, 1.4f, 0});
        world.create_object("Head", world.create_object("Body", f));
        return f;
    }

    // A clip whose one track holds the arm turned `degrees` about x (and the head lifted by `lift`).
    AnimationClip* pose_clip(const std::string& name, float degrees, float lift = 0, float length = 1,
                             bool loop = true) {
        auto clip = std::make_unique<AnimationClip>(name);
        clip->length = length;
        clip->loop = loop;
        clip->tracks.push_back({"Arm", {{0, {degrees, 0, 0}}}, {}});
        if (lift != 0) clip->tracks.push_back({"Body/Head", {}, {{0, {0, lift, 0}}}});
        AnimationClip* raw = clip.get();
        assets.push_back(std::move(clip));
        return raw;
    }

    AnimatorController* controller_of(std::vector<AnimatorState> states,
                                      std::vector<AnimatorTransition> transitions,
                                      std::vector<AnimatorParameter> parameters) {
        auto c = std::make_unique<AnimatorController>("Figurecontroller");
        c->states = std::move(states);
        c->transitions = std::move(transitions);
        c->parameters = std::move(parameters);
        AnimatorController* raw = c.get();
        assets.push_back(std::move(c));
        return raw;
    }

    Animator* animate(AnimatorController* c, Object* on = nullptr) {
        auto* a = (on ? on : figure)->add_component<Animator>();
        a->controller = Handle<AnimatorController>(c);
        return a;
    }

    // The arm's turn about x, in degrees from -180 to 180.
    float arm_angle(const Object* f = nullptr) const {
        float x = (f ? f->find_child("Arm") : arm)->local_euler_angles().x;
        return x > 180 ? x - 360 : x;
    }
};

}  // namespace pf::test
