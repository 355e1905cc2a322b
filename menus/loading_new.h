#pragma once
// The loading scene: every scene change of the game goes through "Loading" with `Levelname` set
// first; the loading scene then opens that scene asynchronously and animates its "Loading" text
// until it is replaced.

#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class LoadingNew : public pf::Component {
public:
    static void describe(pf::Describe<LoadingNew>& d);

    static inline std::string Levelname = "Level";  // kept across scenes; set by whoever loads "Loading"
    static inline pf::Handle<LoadingNew> Obj;

    pf::Handle<pf::Text> Loadingtext;

    void awake() override;
    void start() override;
    void Loadnow();

private:
    pf::Sequence animate_loading_text();
};
