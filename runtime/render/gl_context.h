#pragma once
// An SDL window with an OpenGL 3.3 core context, made current. Hidden windows serve for drawing
// without a screen; with no display at all the SDL offscreen driver (EGL) is used.

#include <memory>
#include <string>

struct SDL_Window;

namespace pf {

struct GlContextOptions {
    int width = 64;
    int height = 64;
    bool visible = false;
    bool full_screen = false;
    std::string title = "Coaster";
};

class GlContext {
public:
    // Null, with the reason in `why`, when no window or context can be made.
    static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string& why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void swap();
    void make_current();
    void drawable_size(int& width, int& height) const;
    void set_full_screen(bool full);

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace pf
