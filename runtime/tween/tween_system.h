#pragma once
// The tween system of a world: advances every tween in the frame's animate phase (after calls by
// name and sequences, before late_update). Reached with world.system<TweenSystem>(); the request
// functions of platform/tween.h create it on first use.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/world.h"
#include "runtime/tween/track.h"

namespace pf {

class TweenSystem : public System {
public:
    explicit TweenSystem(World& world) : System(SystemOrder::Tweens), world_(world) {}

    // Takes a prepared tween; it advances from the next animate phase on.
    void add(std::unique_ptr<tween::Tween> tween);
    void stop(const Object& object, std::optional<tween::Kind> kind = std::nullopt);
    int count(const Object& object, std::optional<tween::Kind> kind = std::nullopt) const;
    // Every tween, running or waiting.
    size_t size() const { return tweens_.size() + incoming_.size(); }

    void on_animate(float dt, float unscaled_dt) override;

private:
    void advance(tween::Tween& t, double dt);
    bool start_run(tween::Tween& t);
    void finish_run(tween::Tween& t, double leftover);
    void apply(tween::Tween& t, double fraction);
    bool repeats_running(const tween::Tween& t) const;
    void replace_running(const tween::Tween& t);
    void call(const tween::Tween& t, tween::Callback& c, const Value& arg);
    const std::vector<tween::Tween*>* tweens_of(const Object* object) const;
    void sweep();

    World& world_;
    std::vector<std::unique_ptr<tween::Tween>> tweens_;
    std::vector<std::unique_ptr<tween::Tween>> incoming_;  // added since the last animate phase
    // The tweens of tweens_ by object, so that starting or stopping one does not scan them all.
    std::unordered_map<const Object*, std::vector<tween::Tween*>> by_object_;
};

}  // namespace pf
