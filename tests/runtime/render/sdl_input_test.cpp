// SDL events become the input state's pointer, touches, keys and sensors; a click made of SDL mouse
// events reaches a button's bound method.

#include "runtime/window/sdl_input.h"

#include <gtest/gtest.h>

#include "platform/describe.h"
#include "platform/input.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// The sides differ so that a swapped width and height would show. SDL counts y from the top and
// the input state from the bottom, so a mouse y of 10 reads as 100 - 10 = 90.
constexpr Vec2 k_window{200, 100};

// Coordinates are window pixels with y from the top. The zeroed event leaves the mouse id at 0,
// which is not SDL's id for a mouse made from touch, so SdlInput is given a plain mouse.
SDL_Event mouse_button(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here x and y are fractions of the window, not pixels: 0.5 and 0.25 in a 200 x 100 window give x
// 100 and y 100 - 25 = 75.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key code is set; the scancode stays 0, so a key can be told by its sym alone.
SDL_Event key_event(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public test_support::SceneTest {
protected:
    void feed(const SDL_Event& e) { sdl.feed(e, k_window); }
    SdlInput sdl{world.system<InputState>()};
};

TEST_F(SdlInputTest, MouseIsThePrimaryPointerWithYUp) {
    feed(mouse_button(true, 50, 10));
    step();
    EXPECT_TRUE(input::mouse_button_down(0));
    EXPECT_TRUE(input::mouse_button(0));
    EXPECT_EQ(input::mouse_position(), (Vec2{50, 90}));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 60;
    move.motion.y = 30;
    feed(move);
    feed(mouse_button(false, 60, 30));
    // SDL numbers the right button 3 and the input state calls it 1, so the mapping is more than
    // taking one off.
    feed(mouse_button(true, 60, 30, SDL_BUTTON_RIGHT));
    step();
    EXPECT_FALSE(input::mouse_button_down(0));
    EXPECT_TRUE(input::mouse_button_up(0));
    EXPECT_TRUE(input::mouse_button_down(1));
    EXPECT_EQ(input::mouse_position(), (Vec2{60, 70}));
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhases) {
    using P = input::TouchPhase;
    feed(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f));
    step();
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::touch(0).phase, P::Began);
    EXPECT_EQ(input::touch(0).finger_id, 0);
    EXPECT_EQ(input::touch(0).position, (Vec2{100, 75}));
    step();
    EXPECT_EQ(input::touch(0).phase, P::Stationary);
    feed(finger(SDL_FINGERMOTION, 1001, 0.6f, 0.25f));
    feed(finger(SDL_FINGERDOWN, 2002, 0.1f, 0.1f));
    step();
    ASSERT_EQ(input::touch_count(), 2);
    EXPECT_EQ(input::touch(0).phase, P::Moved);
    // The move is 0.1 of a width of 200; the tolerance takes up the rounding of 0.6f - 0.5f.
    EXPECT_NEAR(input::touch(0).delta_position.x, 20, 1e-3);
    EXPECT_EQ(input::touch(1).finger_id, 1);
    feed(finger(SDL_FINGERUP, 1001, 0.6f, 0.25f));
    step();
    EXPECT_EQ(input::touch(0).phase, P::Ended);
    // The ended touch leaves after its one frame, so the cancel finds just finger 2002, which
    // moves from index 1 to 0.
    sdl.cancel_touches();
    step();
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::touch(0).phase, P::Canceled);
    step();
    EXPECT_EQ(input::touch_count(), 0);
    // A motion of a finger that never went down is ignored.
    feed(finger(SDL_FINGERMOTION, 3003, 0.5f, 0.5f));
    step();
    EXPECT_EQ(input::touch_count(), 0);
}

TEST_F(SdlInputTest, KeysByNameWithEscapeAsBackAndRepeatsIgnored) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    };
    // Each key is released before the next case, which matters as the first two share the name
    // escape and a held one would spoil the next down edge.
    for (Case c :
         {Case{SDLK_ESCAPE, "escape"}, Case{SDLK_AC_BACK, "escape"}, Case{SDLK_SPACE, "space"},
          Case{SDLK_a, "a"}, Case{SDLK_LEFT, "left"}, Case{SDLK_RETURN, "return"}, Case{SDLK_7, "7"}}) {
        feed(key_event(true, c.sym));
        step();
        EXPECT_TRUE(input::key_down(c.name)) << c.name;
        feed(key_event(true, c.sym, true));
        step();
        EXPECT_FALSE(input::key_down(c.name)) << c.name;
        EXPECT_TRUE(input::key(c.name)) << c.name;
        feed(key_event(false, c.sym));
        step();
        EXPECT_TRUE(input::key_up(c.name)) << c.name;
    }
}

// The bound target of a button.
class ClickCounter : public Component {
public:
    // The button holds its method as text, so the name registered here must match the one
    // add_button sets.
    static void describe(Describe<ClickCounter>& d) { d.method("Pressed", &ClickCounter::Pressed); }
    void Pressed() { ++count; }
    int count = 0;
};

class ButtonClickTest : public RenderTest {
protected:
    Button* add_button(Vec2 design_position) {
        Object* canvas = world.create_object("Canvas");
        // With the reference resolution equal to the screen, one design unit is one pixel, and the
        // button's position counts from the centre: {10, 5} lands at (32 + 10, 24 + 5) = (42, 29).
        canvas->add_component<Canvas>()->reference_resolution = {float(k_width), float(k_height)};
        Object* b = world.create_object("Button", canvas);
        b->add_component<UiRect>()->size = {20, 10};
        b->set_local_position({design_position.x, design_position.y, 0});
        b->add_component<Image>();
        Button* button = b->add_component<Button>();
        target = world.create_object("Target")->add_component<ClickCounter>();
        button->target = &target->object();
        button->method = "Pressed";
        return button;
    }
    // A press and release at a point given as SDL gives it (y from the top).
    void click_at(int x, int y_from_top) {
        SdlInput sdl(world.system<InputState>());
        Vec2 window{float(k_width), float(k_height)};
        sdl.feed(mouse_button(true, x, y_from_top), window);
        step();
        sdl.feed(mouse_button(false, x, y_from_top), window);
        step();
    }
    ClickCounter* target = nullptr;
};

TEST_F(ButtonClickTest, SdlMouseClickCallsTheBoundMethod) {
    Button* button = add_button({10, 5});  // centre at (42, 29) from the bottom left
    click_at(42, k_height - 29);
    EXPECT_EQ(target->count, 1);
    // From the bottom this is (5, 43), while the button covers x 32 to 52 and y 24 to 34.
    click_at(5, 5);  // outside
    EXPECT_EQ(target->count, 1);
    button->interactable = false;
    click_at(42, k_height - 29);
    EXPECT_EQ(target->count, 1);
}

TEST_F(ButtonClickTest, TouchClickCallsOnceEvenWithTheMouseCopy) {
    add_button({0, 0});
    SdlInput sdl(world.system<InputState>());
    Vec2 window{float(k_width), float(k_height)};
    // The window reports a finger both as a touch and as the mouse.
    sdl.feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), window);
    // Half of 64 x 48 is (32, 24), the same point as the finger, so both pointers are over the
    // button and a separate click for each would give 2.
    sdl.feed(mouse_button(true, 32, 24), window);
    step();
    sdl.feed(finger(SDL_FINGERUP, 7, 0.5f, 0.5f), window);
    sdl.feed(mouse_button(false, 32, 24), window);
    step();
    EXPECT_EQ(target->count, 1);
}

}  // namespace
}  // namespace pf::test
