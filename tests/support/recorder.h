#pragma once
// A component that writes every lifecycle hook it receives into a shared journal, so tests can check
// the order of calls across objects. It also writes the trigger reports it hears, its method "called"
// when it is called by name, its method "tweened" when a value tween updates it, and the resumption of
// the sequence that `note_next_frame` starts.

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"

namespace pf::test {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    void clear() { lines.clear(); }
};

class Recorder : public Component {
public:
    // New recorders (also those made by instancing) write here, so that even awake is recorded.
    static inline Journal* default_journal = nullptr;
    Journal* journal = default_journal;
    std::string label;

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void fixed_update() override { note("fixed_update"); }
    void update() override { note("update"); }
    void late_update() override { note("late_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_trigger_enter(Collider&) override { note("trigger_enter"); }
    void on_trigger_exit(Collider&) override { note("trigger_exit"); }

    void called() { note("call"); }
    void tweened(float) { note("tween"); }
    // A sequence that writes "sequence" when it resumes in the next frame.
    void note_next_frame() { start_sequence(resume_next_frame()); }

    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label);
        d.method("called", &Recorder::called).method("tweened", &Recorder::tweened);
    }

private:
    Sequence resume_next_frame() {
        co_await next_frame();
        note("sequence");
    }
    void note(const char* what) {
        if (journal) journal->add(label.empty() ? object().name() : label, what);
    }
};

}  // namespace pf::test
