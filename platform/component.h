#pragma once
// The base of every behaviour. A component belongs to one object; the runtime calls its lifecycle
// hooks at fixed moments of the frame (see World). A component class opts into the per-frame phases
// simply by overriding their hooks.

#include <string_view>

#include "platform/handle.h"
#include "platform/reflection.h"
#include "platform/sequence.h"

namespace pf {

class Object;
class World;
class Collider;
struct Collision;
template <class T>
class Describe;

class Component : public Trackable {
public:
    ~Component() override = default;

    // A type that scene data may set describes its fields and callable methods in a `describe` of
    // its own, which hides this one; a type without one describes nothing.
    template <class T>
    static void describe(Describe<T>&) {}

    Object& object() const { return *object_; }
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool is_active_and_enabled() const;

    // Lifecycle hooks, in the order the runtime calls them.
    virtual void awake() {}         // once, when the object is first active
    virtual void on_enable() {}     // after awake and at every re-enable
    virtual void start() {}         // once, before the first update or fixed step
    virtual void fixed_update() {}  // every physics step, before the physics
    virtual void update() {}        // every frame
    virtual void late_update() {}   // every frame, after all updates, calls and tweens
    virtual void on_disable() {}    // when disabled, deactivated or before destruction
    virtual void on_destroy() {}    // once, at the end of the frame of the destroy request
    virtual void on_trigger_enter(Collider& other) {}
    virtual void on_trigger_exit(Collider& other) {}
    virtual void on_collision_enter(const Collision& collision) {}

    // Calls by name, in scaled game time. Delay 0 runs in the next frame. The method must be
    // described by the component's type; an unknown name is logged where it is scheduled.
    void invoke(std::string_view method, float delay);
    void invoke_repeating(std::string_view method, float delay, float period);
    void cancel_invoke(std::string_view method);  // every pending call of that name
    void cancel_invoke();                         // every pending call of this component
    bool is_invoking(std::string_view method) const;
    bool is_invoking() const;

    // Timed sequences: started at once (they run to their first wait), owned by this component,
    // stopped when it is destroyed or its object is deactivated.
    void start_sequence(Sequence sequence);
    void stop_all_sequences();

private:
    friend class Object;
    friend class World;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // on_enable was called and on_disable not yet
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_requested_ = false;
};

}  // namespace pf
