#pragma once
// A passenger placeholder: when the level opens it puts one passenger from `Spawntemplate` in its
// own place, under its own parent and with its own name, hands it its station, boarding time and
// approach side, and hides its own marker.

#include "camera_controls/characteranim.h"
#include "platform/component.h"
#include "platform/resources.h"

class Instancecharacters : public pf::Component {
public:
    using Side = Characteranim::Side;

    static void describe(pf::Describe<Instancecharacters>& d);

    pf::Handle<pf::TemplateAsset> Spawntemplate;
    float Timevalue = 0;
    int Picknumbervalue = 0;
    Side PositionsideInstance = Side::Left;

    void awake() override;
};
