#pragma once
// The back-key popup: the back key (escape in a window) opens it with a drop-in and pop-in buttons,
// and closes it again; only its yes button ends the program.

#include "platform/component.h"

class ExitPopUp : public pf::Component {
public:
    static void describe(pf::Describe<ExitPopUp>& d);

    static inline pf::Handle<ExitPopUp> instance;

    pf::Handle<pf::Object> ExitInNoNet;  // the popup's root
    pf::Handle<pf::Object> PopUp;        // the panel that drops in
    pf::Handle<pf::Object> YesBtn, NoBtn;
    bool isNativeExtiOpened = false;

    void awake() override;
    void update() override;
    void YesClick();
    void NoClick();

private:
    void open();
};

// Receives the messages the host sends by method name, each with one string argument.
class WebViewHandler : public pf::Component {
public:
    static void describe(pf::Describe<WebViewHandler>& d);

    static inline pf::Handle<WebViewHandler> instance;

    bool showWebView = false;
    bool showExitView = false;

    void awake() override;
    // Opens the store page of the application `str` ("market://details?id=" followed by it).
    void OpenLink(std::string str);
    void ExitApp(std::string str);
    void hide_web_view(std::string str);
    void SetToastObj() {}
    void ShowToastMsg(std::string msg) {}
};

namespace game {

// The store-page address of application `id`, with every character outside letters, digits and
// "-._~" percent-encoded so that the id stays one query value.
std::string store_page_address(std::string_view id);

}  // namespace game
