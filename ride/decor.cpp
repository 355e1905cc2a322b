/*
 * Runs five small effects, each on its own object and sharing no state with the others. Lamps,
 * props and buttons hand their motion to tweens, while turning objects and arrow textures are
 * moved anew in every update. The lamp cycle and the endless spin restart themselves by passing
 * their own method's name as a string, so those strings have to match the names registered in
 * describe.
 */
#include "ride/decor.h"

#include "platform/describe.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/tween.h"

void Blinks::describe(pf::Describe<Blinks>& d) {
    d.field("Lights", &Blinks::Lights)
        .field("Blinktime", &Blinks::Blinktime)
        .field("delaytime", &Blinks::delaytime);
    d.method("Animnow", &Blinks::Animnow);
}

void Blinks::start() { Animnow(); }

// Lamps and times pair up by index. A lamp with time 0.5 starts to brighten at 0.5 s, is full at
// 0.75, starts to fade at 1.0 and is dark at 1.25.
void Blinks::Animnow() {
    for (size_t i = 0; i < Lights.size() && i < Blinktime.size(); ++i) {
        pf::Object* lamp = Lights[i].get();
        if (!lamp) continue;
        pf::tween::fade_to(
            lamp, {{"a", 1.0f}, {"time", k_fade_time}, {"delay", Blinktime[i]}, {"easetype", "Linear"}});
        pf::tween::fade_to(lamp, {{"a", 0.0f},
                                  {"time", k_fade_time},
                                  {"delay", Blinktime[i] + k_lit_time},
                                  {"easetype", "Linear"}});
    }
    // The cycle length comes from the last entry, not the largest, so the times are expected in
    // rising order. An empty list ends the repetition.
    if (!Blinktime.empty()) invoke("Animnow", Blinktime.back() + k_fade_time);
}

void Rotateobj::describe(pf::Describe<Rotateobj>& d) {
    d.field("Axisname", &Rotateobj::Axisname).field("speedamount", &Rotateobj::speedamount);
    d.field("speed", &Rotateobj::speed)
        .field("Loopstr", &Rotateobj::Loopstr)
        .field("isloop", &Rotateobj::isloop);
    d.method("Addagain", &Rotateobj::Addagain).method("Isloopanim", &Rotateobj::Isloopanim);
}

void Rotateobj::start() {
    if (isloop)
        Isloopanim();
    else
        Addagain();
}

// Each finished turn calls this method again, so changed fields take effect at the next turn. The
// duration is speed, so a larger value spins slower: 90 degrees with speed 2 is 45 degrees a
// second.
void Rotateobj::Addagain() {
    pf::tween::rotate_add(&object(), {{Axisname, speedamount},
                                      {"time", speed},
                                      {"easetype", "Linear"},
                                      {"islocal", true},
                                      {"oncomplete", "Addagain"},
                                      {"oncompletetarget", &object()}});
}

void Rotateobj::Isloopanim() {
    // The tween runs from the given angle to the rotation the object has now, and pingPong repeats
    // it without another call. The random delay puts props started together out of step.
    pf::tween::rotate_from(&object(), {{Axisname, speedamount},
                                       {"time", speed},
                                       {"delay", pf::random::range(0.0f, speed)},
                                       {"easetype", "Linear"},
                                       {"islocal", true},
                                       {"Looptype", "pingPong"}});
}

void objectRotation::describe(pf::Describe<objectRotation>& d) {
    d.field("X_axsis", &objectRotation::X_axsis)
        .field("Y_axsis", &objectRotation::Y_axsis)
        .field("Z_axsis", &objectRotation::Z_axsis);
}

void objectRotation::update() { object().rotate({X_axsis, Y_axsis, Z_axsis}, pf::Space::Self); }

void ArrowPanelAnimation::describe(pf::Describe<ArrowPanelAnimation>& d) {
    d.field("StartAnimation", &ArrowPanelAnimation::StartAnimation)
        .field("AnimationSpeed", &ArrowPanelAnimation::AnimationSpeed)
        .field("ToLeft", &ArrowPanelAnimation::ToLeft)
        .field("backward", &ArrowPanelAnimation::backward)
        .field("front", &ArrowPanelAnimation::front)
        .field("offset", &ArrowPanelAnimation::offset)
        .field("indexValue", &ArrowPanelAnimation::indexValue);
}

void ArrowPanelAnimation::update() {
    auto* renderer = object().get_component<pf::MeshRenderer>();
    pf::Material* main = renderer ? renderer->material(0) : nullptr;
    pf::Material* scrolled = renderer ? renderer->material(indexValue) : nullptr;
    // Taken from the clock rather than added up, so frame rate does not matter: speed 0.5 at 4 s
    // gives 2, or -2 when reversed.
    offset = pf::time::now() * AnimationSpeed;
    if (main && scrolled) {
        // The axis that does not scroll follows material 0.
        pf::Vec2 at = main->texture_offset;
        if (front) {
            if (backward) offset = -offset;
            scrolled->texture_offset = {at.x, offset};
        } else {
            if (ToLeft) offset = -offset;
            scrolled->texture_offset = {offset, at.y};
        }
    }
    if (offset >= 10 || offset <= -10) offset = 0;
}

void ButtonHighLightScript::describe(pf::Describe<ButtonHighLightScript>& d) {
    d.field("changeAmount", &ButtonHighLightScript::changeAmount)
        .field("totalTime", &ButtonHighLightScript::totalTime)
        .field("delayTime", &ButtonHighLightScript::delayTime)
        .field("isScaling", &ButtonHighLightScript::isScaling);
}

void ButtonHighLightScript::on_enable() { start_sequence(pulse_after_wait()); }

// A wait that has not ended yet ends with the object's sequences; a pulse under way is the tween's.
void ButtonHighLightScript::on_disable() { stop_all_sequences(); }

pf::Sequence ButtonHighLightScript::pulse_after_wait() {
    co_await pf::wait_seconds(delayTime);
    pf::Object* self = &object();
    // Both sizes are computed from one, not from the object's present scale: 0.1 gives a target of
    // 1.1 when scaling and a punch of 0.1 otherwise.
    if (isScaling)
        pf::tween::scale_to(self, {{"scale", pf::Vec3::one() * (1 + changeAmount)},
                                   {"time", 2 * totalTime},
                                   {"islocal", true},
                                   {"looptype", "pingPong"}});
    else
        pf::tween::punch_scale(self, {{"amount", pf::Vec3::one() * changeAmount},
                                      {"time", 2 * totalTime},
                                      {"islocal", true},
                                      {"looptype", "loop"},
                                      {"delay", 0.2f}});
}
