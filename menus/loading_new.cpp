#include "menus/loading_new.h"

#include "platform/describe.h"
#include "platform/scene.h"

void LoadingNew::describe(pf::Describe<LoadingNew>& d) {
    d.field("Loadingtext", &LoadingNew::Loadingtext);
    d.method("Loadnow", &LoadingNew::Loadnow);
}

void LoadingNew::awake() { Obj = this; }

void LoadingNew::start() {
    invoke("Loadnow", 0);  // on the next frame, so the loading screen is drawn first
    start_sequence(animate_loading_text());
}

void LoadingNew::Loadnow() { pf::scene::load_async(std::string() + Levelname); }

// "Loading." "Loading.." "Loading..." a quarter second each, over again until the scene is replaced.
pf::Sequence LoadingNew::animate_loading_text() {
    for (const char* text : {"Loading.", "Loading..", "Loading..."}) {
        if (Loadingtext) Loadingtext->text = text;
        co_await pf::wait_seconds(0.25f);
    }
    start_sequence(animate_loading_text());
}
