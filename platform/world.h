#pragma once
// The runtime: every object of the running program, the frame loop, game time, calls by name and
// timed sequences. One World is current at a time (the game's code reaches it through the free
// functions below); tests make their own.
//
// One frame, in order (the systems of a step in their SystemOrder):
//   1. input is sampled, interpolated bodies placed (System::on_frame_begin)
//   2. pending `start`s run
//   3. zero or more fixed steps of 0.02 s scaled time: `fixed_update` on all, then the physics step
//      and its trigger and collision reports        (System::on_physics_step)
//   4. `update` on all
//   5. due calls by name, then resumed timed sequences
//   6. the frame's sound is mixed, tweens advance, animators pose their figures (System::on_animate)
//   7. `late_update` on all
//   8. rendering                                   (System::on_render)
//   9. deferred destruction
//  10. a requested scene change takes effect         (System::on_frame_end)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/object.h"

namespace pf {

// The place of each runtime backend within every phase of the frame. Within a phase the systems run
// in this order, whatever the order in which they were created; each place holds one system.
enum class SystemOrder : uint8_t {
    Input,           // takes the input events of the frame
    Physics,         // interpolated poses at the frame's start; the physics step
    Sound,           // mixes the sound of the frame
    Tweens,          // advances the tweens
    Animation,       // poses the animated figures
    RenderSettings,  // the drawing settings of the scene
    Rendering,       // draws the frame
    Resources,       // the assets
    SceneFlow,       // a requested scene change at the frame's end
};
constexpr int k_system_places = static_cast<int>(SystemOrder::SceneFlow) + 1;

// A runtime backend hooked into the frame loop (physics, tweens, input, rendering, scene flow).
class System {
public:
    explicit System(SystemOrder order) : order_(order) {}
    virtual ~System() = default;
    SystemOrder order() const { return order_; }
    virtual void on_frame_begin() {}
    virtual void on_physics_step(float dt) {}
    virtual void on_animate(float dt, float unscaled_dt) {}
    virtual void on_render() {}
    virtual void on_frame_end() {}

private:
    SystemOrder order_;
};

struct Clock {
    static constexpr float k_fixed_step = 0.02f;
    static constexpr int k_max_steps_per_frame = 10;

    float time_scale = 1;
    double time = 0;  // scaled time since the world started
    double unscaled_time = 0;
    double fixed_time = 0;  // scaled time of the last fixed step
    float delta = 0;        // scaled frame time (the step length inside a fixed step)
    float unscaled_delta = 0;
    uint64_t frame = 0;          // frames completed so far
    int target_frame_rate = -1;  // -1: as fast as the platform likes
    bool in_fixed_step = false;
    double accumulator = 0;
};

// Where the frames' time went since the world started, in wall-clock seconds (for benchmark lines).
struct FrameProfile {
    double game = 0;     // component hooks, calls by name, sequences, destruction
    double physics = 0;  // the physics steps with their trigger and collision reports
    double bullet = 0;   // of those, the physics engine's own steps
    double audio = 0;    // the sound's frames
    double total = 0;    // whole frames; the rest is input, tweens, drawing and scene changes
    // Physics syncs that looked at every collider and set up the hearing of writes again, because
    // colliders or bodies came or went or a parent changed: the costly ones.
    long full_physics_syncs = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* current_or_null();

    // Objects. New objects are active roots (or children of `parent`) in the running scene.
    Object* create_object(std::string name, Object* parent = nullptr);
    // A template is a detached tree that never runs; instancing copies it into the scene.
    Object* create_template(std::string name);
    // Deep copy of `source` with its components and field values; references that point inside the
    // source are remapped to the copy. Runs awake/on_enable of its active objects before returning.
    Object* instantiate(const Object& source, Object* parent = nullptr);
    Object* instantiate(const Object& source, Vec3 position, Quat rotation, Object* parent = nullptr);
    // A copy that is itself a template (for resource stores that hand out variants).
    Object* instantiate_template(const Object& source);
    // Copies every child of `holder` as a root of the scene, as one instancing: all the copies exist,
    // with references between them remapped, before the first of them wakes (how a scene is opened).
    std::vector<Object*> instantiate_children(const Object& holder);
    // Deferred to the end of the frame; handles test false at once.
    void destroy(Object* object);
    void destroy(Component* component);
    void destroy_immediately(Object* object);

    std::vector<Object*> roots() const;
    std::vector<Object*> templates() const;
    // An active object by name or path ("a/b"), searched from the scene roots.
    Object* find(std::string_view name_or_path) const;
    std::vector<Object*> find_with_tag(std::string_view tag) const;
    // Destroys every root of the scene that is not persistent (at once), for scene changes.
    void clear_scene();

    // The frame loop.
    void step(float unscaled_dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void simulate(float seconds, float dt = 1.0f / 60.0f);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    const FrameProfile& profile() const { return profile_; }
    FrameProfile& profile() { return profile_; }

    // Backends, created on first use and kept for the world's life; run in their declared order.
    template <class T>
    T& system();
    template <class T>
    T* find_system() const {
        return static_cast<T*>(find_system(typeid(T)));
    }
    System* find_system(std::type_index type) const;
    // One system per SystemOrder place: a second one for a taken place is kept but never runs.
    void add_system(std::unique_ptr<System> system, const std::type_info& type);

    // Calls by name and sequences (used by Component).
    void schedule_call(Component& target, std::string_view method, float delay, float period, bool repeating);
    void cancel_calls(const Component& target, std::string_view method, bool all_methods);
    bool has_calls(const Component& target, std::string_view method, bool all_methods) const;
    void start_sequence(Component& owner, Sequence sequence);
    void stop_sequences(const Component& owner);
    size_t pending_call_count() const;
    // The frame that a call or wait requested now counts from (the one before the next, outside a frame).
    int64_t request_frame() const;

private:
    friend class Object;
    friend class Component;
    struct Impl;

    void register_component(Component& c);
    void refresh_activation(Object& root);
    void request_destroy(Object& o);
    void run_starts();
    void run_phase(uint32_t phase);
    void run_calls();
    void run_sequences();
    void sweep_sequences();
    void flush_destroyed();
    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    std::vector<Object*> clone_trees(const std::vector<const Object*>& sources, Object* parent,
                                     bool as_template, const Placement* placement);

    Clock clock_;
    FrameProfile profile_;
    std::unique_ptr<Impl> impl_;
    World* previous_current_ = nullptr;
};

template <class T>
T& World::system() {
    if (T* existing = find_system<T>()) return *existing;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    add_system(std::move(owned), typeid(T));
    return ref;
}

// Shortcuts to the current world for game code.
inline Object* create_object(std::string name, Object* parent = nullptr) {
    return World::current().create_object(std::move(name), parent);
}
inline Object* instantiate(const Object& source, Object* parent = nullptr) {
    return World::current().instantiate(source, parent);
}
inline Object* instantiate(const Object& source, Vec3 position, Quat rotation) {
    return World::current().instantiate(source, position, rotation);
}
inline void destroy(Object* object) { World::current().destroy(object); }
inline void destroy(Component* component) { World::current().destroy(component); }
inline Object* find_object(std::string_view name) { return World::current().find(name); }

}  // namespace pf
