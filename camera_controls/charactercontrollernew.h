#pragma once
// The roster of a level's passengers: every `Characteranim` below this object, in hierarchy order.
// Passenger i gets the train's seat i (`Engine.Allpos`); a passenger beyond the last seat gets none
// and never boards. It starts the boarding (1 s after a fresh start the passengers of the starting
// station walk; 0.1 s after a restart from a save point everyone boards at once) and the crash
// release, once per level.

#include <vector>

#include "platform/component.h"
#include "platform/object.h"

class Characteranim;
class Engine;

class Charactercontrollernew : public pf::Component {
public:
    static void describe(pf::Describe<Charactercontrollernew>& d);

    std::vector<pf::Handle<pf::Object>> Allcharacters;
    std::vector<pf::Handle<pf::Object>> Allppositions;
    std::vector<pf::Handle<Characteranim>> _charanim;
    pf::Handle<Engine> _engineref;
    static inline pf::Handle<Charactercontrollernew> obj;
    bool Iscrashed = false;

    void start() override;
    void on_destroy() override;

    void Movepassengerstocart();
    void Movepassengerstocartall();
    void Allpassengerscrashed();
};
