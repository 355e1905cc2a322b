// Fades (alpha of AlphaTargets) and audio tweens (volume of VolumeTargets).
#include "platform/tween_targets.h"
#include "runtime/tween/tracks.h"

namespace pf::tween {

namespace {

// AlphaLevel and VolumeLevel each name the interface to look for and how to read and write its
// number, so that the one template below serves both.
struct AlphaLevel {
    using Target = AlphaTarget;
    static float get(const Target& t) { return t.alpha(); }
    static void set(Target& t, float v) { t.set_alpha(v); }
};

struct VolumeLevel {
    using Target = VolumeTarget;
    static float get(const Target& t) { return t.volume(); }
    static void set(Target& t, float v) { t.set_volume(v); }
};

template <class Level>
class LevelTrackOf : public LevelTrack {
    using Target = typename Level::Target;

public:
    LevelTrackOf(float target, bool include_children)
        : target_(target), include_children_(include_children) {}

    // The present level becomes the end of the run and `from` its start, so target_ plays no part:
    // a target at 0.8 jumped from 0 goes back from 0 to 0.8.
    void jump_from(Object& object, float from) override {
        collect(object);
        for (Entry& e : entries_) {
            e.to = Level::get(*e.target);
            e.from = from;
            Level::set(*e.target, from);
        }
        jumped_ = true;
    }

    bool begin(Object& object) override {
        // The entries already hold both ends after a jump; filling them again would replace the
        // remembered levels with target_.
        if (jumped_) return true;
        collect(object);
        for (Entry& e : entries_) {
            e.from = Level::get(*e.target);
            e.to = target_;
        }
        // True even if no target was found, so an empty list does not end the tween.
        return true;
    }

    void apply(Object& object, float p) override {
        // `target` is a raw pointer, so the handle is tested first: a component destroyed during
        // the run is skipped and the others go on.
        for (Entry& e : entries_)
            if (e.owner) Level::set(*e.target, mix(e.from, e.to, p));
    }

private:
    struct Entry {
        Handle<Component> owner;  // the component that is the target, to notice its destruction
        Target* target;
        float from = 0, to = 0;
    };

    void collect(Object& object) {
        entries_.clear();
        const std::vector<Target*> found = include_children_ ? object.get_components_in_children<Target>(true)
                                                             : object.get_components<Target>();
        // The interface is cast across to Component to get a handle. A target that is not a
        // Component is left out, as its destruction could not be noticed.
        for (Target* t : found)
            if (auto* c = dynamic_cast<Component*>(t)) entries_.push_back({Handle<Component>(c), t});
    }

    float target_;
    bool include_children_;
    bool jumped_ = false;
    std::vector<Entry> entries_;
};

}  // namespace

std::unique_ptr<LevelTrack> fade_track(float target, bool include_children) {
    return std::make_unique<LevelTrackOf<AlphaLevel>>(target, include_children);
}

std::unique_ptr<LevelTrack> volume_track(float target) {
    return std::make_unique<LevelTrackOf<VolumeLevel>>(target, false);
}

}  // namespace pf::tween
