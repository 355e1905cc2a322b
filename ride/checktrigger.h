#pragma once
// Arms a junction from any object it is put on: entering a "Changetrack" volume that carries a
// `Changetrack` makes it the train's `Triggerobj`. It never disarms.

#include "platform/component.h"
#include "platform/physics.h"

class Engine;

class Checktrigger : public pf::Component {
public:
    static void describe(pf::Describe<Checktrigger>& d);

    pf::Handle<Engine> _engineref;

    void start() override;
    void on_trigger_enter(pf::Collider& other) override;
};
