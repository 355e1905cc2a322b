#pragma once
// The start-up scene (build index 0): the launch counter, the one-time welcome popup, the
// first-launch switch to full screen and the request of the menu scene (build index 1), with a
// loading overlay over the wait.
//
// The first launch shows the welcome popup and requests nothing; closing the popup asks again, and
// from then on (the popup was recorded before it opened) the menu is requested, at most once.

#include "platform/component.h"
#include "platform/scene.h"
#include "platform/ui.h"

class AdSetupController : public pf::Component {
public:
    static void describe(pf::Describe<AdSetupController>& d);

    static inline pf::Handle<AdSetupController> instance;

    pf::Handle<pf::Object> Loading;  // the full-screen loading overlay
    int SessionCount = 0;            // launches before this one
    bool IsMenuLoaded = false;       // the menu scene has been requested

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;

    // The welcome popup on the first launch, else the menu scene; safe to call again.
    void LoadFirstScene();
    // Waits `waitTime` seconds (0: until the next frame), then requests the menu scene once.
    pf::Sequence OpenMenuScene(float waitTime, bool IsFromXml);

private:
    void scene_loaded(const pf::scene::SceneInfo& scene, pf::scene::LoadMode mode);
    void show_overlay(bool shown);
    int listener_ = 0;
};

// The welcome popup: it drops in with a springy overshoot and grants nothing itself.
class WelcomeGiftPopHandler : public pf::Component {
public:
    static void describe(pf::Describe<WelcomeGiftPopHandler>& d);

    static inline pf::Handle<WelcomeGiftPopHandler> instance;

    pf::Handle<pf::Object> PopUp;  // the panel that drops in
    pf::Handle<pf::Button> ClaimBtn;

    void awake() override;
    void Open();
    void claimBtnClick();
    // Hides the popup and leads on: the start-up controller decides again (now the menu).
    void Close();
};

// Only the very first launch leaves full screen and enters it a second later; "EnableFullScreen"
// records that it happened.
class FullScreenController : public pf::Component {
public:
    static void describe(pf::Describe<FullScreenController>& d);
    void awake() override;
    void ShowFullScreen();
};

// Keeps its own (root) object alive across scene changes.
class DontDestroyOnLoad : public pf::Component {
public:
    void awake() override;
};
