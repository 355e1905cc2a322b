/*
 * Toggles an exit popup with the back key and answers messages from the host. update() either
 * closes the popup through NoClick() or runs open(), and isNativeExtiOpened decides which, so both
 * paths must keep that flag in step with the visible root. WebViewHandler is independent of the
 * popup: it turns an application id into an encoded store address, or asks the host to exit.
 */
#include "menus/exit_popup.h"

#include <cstdio>

#include "platform/describe.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace {

// The running tween is stopped and the full scale restored first, so that reopening during a
// pop-in does not start from a half-grown button.
void pop_in(pf::Object* button, float delay) {
    if (!button) return;
    pf::tween::stop(button);
    button->set_local_scale({1, 1, 1});
    pf::tween::scale_from(
        button, {{"x", 0.0f}, {"y", 0.0f}, {"time", 0.5f}, {"delay", delay}, {"easetype", "spring"}});
}

// Plain ASCII ranges keep the answer independent of the locale; bytes of multi-byte characters
// match none of them and get encoded.
bool unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void ExitPopUp::describe(pf::Describe<ExitPopUp>& d) {
    d.field("ExitInNoNet", &ExitPopUp::ExitInNoNet)
        .field("PopUp", &ExitPopUp::PopUp)
        .field("YesBtn", &ExitPopUp::YesBtn)
        .field("NoBtn", &ExitPopUp::NoBtn)
        .field("isNativeExtiOpened", &ExitPopUp::isNativeExtiOpened);
    d.method("YesClick", &ExitPopUp::YesClick).method("NoClick", &ExitPopUp::NoClick);
}

void ExitPopUp::awake() {
    instance = this;
    if (ExitInNoNet) ExitInNoNet->set_active(false);
}

void ExitPopUp::update() {
    if (!pf::input::key_down("escape")) return;
    // Returning after NoClick() keeps the same key press from opening the popup again.
    if (isNativeExtiOpened) {
        NoClick();
        return;
    }
    open();
}

void ExitPopUp::open() {
    if (ExitInNoNet) ExitInNoNet->set_active(true);
    if (PopUp) {
        pf::tween::stop(PopUp.get());
        PopUp->set_local_position({0, 0, 0});
        pf::tween::move_from(PopUp.get(),
                             {{"y", 1000.0f}, {"time", 0.4f}, {"islocal", true}, {"easetype", "spring"}});
    }
    // The yes button starts as the panel's 0.4 second drop ends and the no button a tenth later.
    // Each takes 0.5 seconds, so the whole entrance lasts 1 second.
    pop_in(YesBtn.get(), 0.4f);
    pop_in(NoBtn.get(), 0.5f);
    isNativeExtiOpened = true;
}

void ExitPopUp::YesClick() { pf::host::request_exit(); }

void ExitPopUp::NoClick() {
    if (ExitInNoNet) ExitInNoNet->set_active(false);
    isNativeExtiOpened = false;
}

void WebViewHandler::describe(pf::Describe<WebViewHandler>& d) {
    d.field("showWebView", &WebViewHandler::showWebView).field("showExitView", &WebViewHandler::showExitView);
    d.method("OpenLink", &WebViewHandler::OpenLink)
        .method("ExitApp", &WebViewHandler::ExitApp)
        .method("hide_web_view", &WebViewHandler::hide_web_view)
        .method("SetToastObj", &WebViewHandler::SetToastObj)
        .method("ShowToastMsg", &WebViewHandler::ShowToastMsg);
}

void WebViewHandler::awake() { instance = this; }

void WebViewHandler::OpenLink(std::string str) {
    pf::log("OpenLink " + str);
    std::string address = game::store_page_address(str);
    // A refusal by the host is logged and nothing else changes.
    if (!pf::host::open_url(address))
        pf::log_warning("could not open " + address + ": nothing here handles it");
}

void WebViewHandler::ExitApp(std::string str) {
    pf::log("ExitApp");
    pf::host::request_exit();
}

void WebViewHandler::hide_web_view(std::string str) {
    showWebView = false;
    showExitView = false;
}

namespace game {

std::string store_page_address(std::string_view id) {
    std::string out = "market://details?id=";
    for (char c : id) {
        if (unreserved(c)) {
            out += c;
            continue;
        }
        // Room for '%', two hex digits and the terminator. The cast to unsigned char keeps a
        // negative char from printing as more than two digits; a space becomes %20.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

}  // namespace game
