#pragma once
// Sends one method by name to an object a while after the scene starts: scene data that wants a step
// to happen on its own (the results scene asking for the share offer once the stars are in) names
// the object, the method and the delay in seconds of game time.

#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace game {

class DelayedCall : public pf::Component {
public:
    pf::Handle<pf::Object> target;
    std::string method;
    float delay = 0;

    static void describe(pf::Describe<DelayedCall>& d);
    void start() override;
    // Sends `method` to every component of `target` that has it.
    void call();
};

}  // namespace game
