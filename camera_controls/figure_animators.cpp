/*
 * Copies boolean fields into integer animator parameters, but only on a frame where the
 * component's change flag is up. Callers set the move flags and the change flag; update then
 * writes its whole table and lowers the change flag. CharacterAnimator treats its moves as a
 * one-shot request, while CharacterAnimSelector treats them as lasting state and leaves them
 * raised.
 */
#include "camera_controls/figure_animators.h"

#include <utility>

#include "platform/describe.h"
#include "platform/object.h"

namespace {
// The controllers' boolean parameters are integers of 0 or 1.
void write_flag(pf::Animator* animator, std::string_view parameter, bool raised) {
    // Without an animator the write is dropped, yet the callers still lower their change flag, so
    // the request is used up and not retried.
    if (animator) animator->set_integer(parameter, raised ? 1 : 0);
}
}  // namespace

void CharacterAnimator::describe(pf::Describe<CharacterAnimator>& d) {
    d.field("idle", &CharacterAnimator::idle).field("walk", &CharacterAnimator::walk);
    d.field("run", &CharacterAnimator::run).field("sit", &CharacterAnimator::sit);
    d.field("drive", &CharacterAnimator::drive).field("changeState", &CharacterAnimator::changeState);
}

// Only an empty handle is filled. When its holder is disabled, a component that is already enabled
// does not step in; the handle waits for the next on_enable.
void CharacterAnimator::on_enable() {
    if (!instance) instance = this;
}

// The comparison keeps a component that does not hold the handle from clearing another's.
void CharacterAnimator::on_disable() {
    if (instance.get() == this) instance = {};
}

void CharacterAnimator::update() {
    if (!changeState) return;
    // The row order is the priority, and the pointers let the loop lower the fields themselves.
    std::pair<const char*, bool*> flags[] = {
        {"Idle", &idle}, {"Walk", &walk}, {"Run", &run}, {"Sit", &sit}, {"Drive", &drive}};
    bool one_stands = false;
    auto* animator = object().get_component<pf::Animator>();
    for (auto& [parameter, flag] : flags) {
        // With walk and sit raised, Walk gets 1 and Sit gets 0, because one_stands is already true
        // when Sit's turn comes.
        const bool stands = *flag && !one_stands;
        one_stands = one_stands || stands;
        // Losing moves are written too, which puts the previous move's parameter back to 0. A
        // change flag raised with no move writes 0 to all five.
        write_flag(animator, parameter, stands);
        *flag = false;
    }
    changeState = false;
}

void CharacterAnimSelector::describe(pf::Describe<CharacterAnimSelector>& d) {
    using S = CharacterAnimSelector;
    d.field("walkWithGun", &S::walkWithGun)
        .field("climbingRope", &S::climbingRope)
        .field("dancing", &S::dancing);
    d.field("sitting", &S::sitting)
        .field("psycoRun", &S::psycoRun)
        .field("talkingOnPhone", &S::talkingOnPhone);
    d.field("girlTalking", &S::girlTalking).field("tellingSecret", &S::tellingSecret);
    d.field("sitOnRoad", &S::sitOnRoad).field("yelling", &S::yelling).field("hanging", &S::hanging);
    d.field("run", &S::run).field("walk", &S::walk).field("dead", &S::dead).field("idle", &S::idle);
    d.field("crouch", &S::crouch).field("shoot", &S::shoot).field("slowRun", &S::slowRun);
    d.field("NormalWalk", &S::NormalWalk).field("_changeState", &S::_changeState);
}

void CharacterAnimSelector::start() {
    animator_ = object().get_component<pf::Animator>();
    renderer_ = object().get_component<pf::MeshRenderer>();
}

void CharacterAnimSelector::update() {
    if (!_changeState) return;
    // Parameter names can differ from the field names: walkWithGun feeds WithGun and sitOnRoad
    // feeds SittingOnRoad.
    const std::pair<const char*, bool> flags[] = {{"WithGun", walkWithGun},
                                                  {"ClimbingRope", climbingRope},
                                                  {"Dancing", dancing},
                                                  {"Sitting", sitting},
                                                  {"PsycoRun", psycoRun},
                                                  {"TalkingOnPhone", talkingOnPhone},
                                                  {"GirlTalking", girlTalking},
                                                  {"TellingSecret", tellingSecret},
                                                  {"SittingOnRoad", sitOnRoad},
                                                  {"Yelling", yelling},
                                                  {"Hanging", hanging},
                                                  {"Run", run},
                                                  {"Walk", walk},
                                                  {"Dead", dead},
                                                  {"Idle", idle},
                                                  {"Crouch", crouch},
                                                  {"Shoot", shoot},
                                                  {"SlowRun", slowRun},
                                                  {"NormalWalk", NormalWalk}};
    // Raising walk while run is still true writes 1 to both, so the caller has to lower the old
    // move itself.
    for (const auto& [parameter, raised] : flags) write_flag(animator_.get(), parameter, raised);
    _changeState = false;
}
