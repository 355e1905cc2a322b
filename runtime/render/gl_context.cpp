/*
 * Opens an SDL window and its OpenGL context in one step, then passes swaps, size queries and
 * full-screen changes on to SDL. The object owns both handles, and its destructor frees whichever
 * were made, which also covers a creation that failed halfway.
 */
#include "runtime/render/gl_context.h"

#include <SDL.h>

#include <cstdlib>

namespace pf {

namespace {
// Without a display, drawing still works through the offscreen driver.
void choose_video_driver() {
    // A driver named in the environment wins, then a real display. The hint has to be set before
    // SDL video starts, because the driver is picked then.
    if (std::getenv("SDL_VIDEODRIVER")) return;
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}
}  // namespace

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& o, std::string& why) {
    choose_video_driver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // These attributes affect only windows and contexts made after them, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.visible ? SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
    if (o.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<GlContext> c(new GlContext());
    c->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!c->window_) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (!c->context_) {
        why = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(c->window_, c->context_);
    return c;
}

GlContext::~GlContext() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

void GlContext::make_current() { SDL_GL_MakeCurrent(window_, context_); }

// In pixels, which on a high-DPI screen can exceed the size the window was asked for.
void GlContext::drawable_size(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlContext::set_full_screen(bool full) {
    SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace pf
