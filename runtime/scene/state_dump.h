#pragma once
// A JSON picture of the running program: every scene object (path, active flags, world position and
// Euler angles, layer, tag, and every described field of every component), the time scale and clock,
// the scene, the saved-progress store, and any sections of named values that the program adds
// (the game's cross-scene choices). Written as indented text; stored bytes that are not UTF-8 are
// written as U+FFFD.

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace pf {

class Store;
class World;

// Named values that a picture carries as one object of its own, under `name`.
struct DumpSection {
    std::string name;
    std::vector<std::pair<std::string, Value>> values;
};

// One picture of the program as it is now.
void write_state(std::ostream& out, const World& world, const Store* store,
                 const std::vector<DumpSection>& sections = {});

// Pictures taken one after another during a run, written out together as one list; each one
// carries the time it was asked for, under "at".
class StateDumps {
public:
    StateDumps();
    ~StateDumps();
    StateDumps(const StateDumps&) = delete;
    StateDumps& operator=(const StateDumps&) = delete;

    void take(const World& world, const Store* store, double at,
              const std::vector<DumpSection>& sections = {});
    void write(std::ostream& out) const;

private:
    struct Pictures;
    std::unique_ptr<Pictures> pictures_;
};

}  // namespace pf
