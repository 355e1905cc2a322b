#pragma once
// Counts what enters its object's trigger volume and remembers the last object that did.

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class Triggercounter : public Component {
public:
    int Entered = 0;
    int Left = 0;
    Handle<Object> Lastentered;

    static void describe(Describe<Triggercounter>& d);
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
};

}  // namespace pf
