#pragma once
// Counts what enters its object's trigger volume and remembers the last object that did.

#include "platform/component.h"
#include "platform/handle.h"

namespace game {

class TriggerCounter : public pf::Component {
public:
    int entered = 0;
    int left = 0;
    pf::Handle<pf::Object> last_entered;

    static void describe(pf::Describe<TriggerCounter>& d);
    void on_trigger_enter(pf::Collider& other) override;
    void on_trigger_exit(pf::Collider& other) override;
};

}  // namespace game
