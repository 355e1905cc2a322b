#pragma once
// A hop on the space key: a push up along world up, and half of it back down 0.5 s later.

#include "platform/component.h"

class Forwardmove : public pf::Component {
public:
    static void describe(pf::Describe<Forwardmove>& d);
    void update() override;
    void Downforce();
};
