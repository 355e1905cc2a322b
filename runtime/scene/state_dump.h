#pragma once
// A JSON picture of the running program: every scene object (path, active flags, world position and
// Euler angles, layer, tag, and every described field of every component), the time scale and clock,
// the scene, and the saved-progress store. Written as indented text; stored bytes that are not UTF-8
// are written as U+FFFD.

#include <iosfwd>
#include <memory>

namespace pf {

class Store;
class World;

// One picture of the program as it is now.
void write_state(std::ostream& out, const World& world, const Store* store);

// Pictures taken one after another during a run, written out together as one list; each one
// carries the time it was asked for, under "at".
class StateDumps {
public:
    StateDumps();
    ~StateDumps();
    StateDumps(const StateDumps&) = delete;
    StateDumps& operator=(const StateDumps&) = delete;

    void take(const World& world, const Store* store, double at);
    void write(std::ostream& out) const;

private:
    struct Pictures;
    std::unique_ptr<Pictures> pictures_;
};

}  // namespace pf
