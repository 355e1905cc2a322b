// The fail screen's slide and staggered fade-in, each time it is shown, with or without a train.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_ui/levelfail.h"
#include "platform/ui.h"
#include "ride/engine.h"
#include "tests/support/scene_context.h"

namespace {

// A fail screen of four elements under a canvas that starts below the screen, hidden as the HUD
// hides it; no train in the scene.
class FailScreen : public test_support::SceneTest {
protected:
    pf::Object* screen = nullptr;
    pf::Object* canvas = nullptr;
    Levelfail* fail = nullptr;
    std::vector<pf::Image*> elements;

    FailScreen() {
        screen = world.create_object("Levelfailset");
        screen->set_active(false);
        screen->set_position({0, -30, 0});
        screen->add_component<pf::Canvas>();
        canvas = world.create_object("Canvasset", screen);
        canvas->set_local_position({0, -720, 0});
        canvas->add_component<pf::UiRect>();
        fail = screen->add_component<Levelfail>();
        fail->Canvasset = canvas;
        for (int i = 0; i < 4; ++i) {
            pf::Object* e = world.create_object("Element" + std::to_string(i), canvas);
            e->add_component<pf::UiRect>();
            elements.push_back(e->add_component<pf::Image>());
            elements.back()->color = {1, 1, 1, 1};
            fail->Allobjs.emplace_back(e);
        }
        step();
    }

    void show() {
        screen->set_active(true);
        step();
    }
};

TEST_F(FailScreen, WithoutATrainTheScreenStillSlidesAndFadesIn) {
    ASSERT_FALSE(Engine::Obj);
    show();
    run(0.1f);
    EXPECT_FLOAT_EQ(screen->position().y, 0);
    EXPECT_FLOAT_EQ(canvas->local_position().y, 0);
    run(0.6f);
    for (pf::Image* e : elements) EXPECT_EQ(e->color.a, 1);
}

// Element i starts at 0.15 i s and is fully shown 0.15 s later; the last of four at 0.6 s.
TEST_F(FailScreen, TheElementsFadeInOneAfterAnother) {
    screen->set_active(true);  // the first frame shown: awake hides them, the fade-in begins
    float t = 0;
    std::vector<std::vector<float>> alphas;  // at 0.1, 0.25, 0.4, 0.55, 0.7 s
    for (float at : {0.1f, 0.25f, 0.4f, 0.55f, 0.7f}) {
        run(at - t);
        t = at;
        std::vector<float> now;
        for (pf::Image* e : elements) now.push_back(e->color.a);
        alphas.push_back(now);
    }
    auto state = [&](float a) { return a == 0 ? 0 : (a == 1 ? 2 : 1); };  // hidden, fading, shown
    const int expected[5][4] = {
        {1, 0, 0, 0},  // 0.1 s: the first is fading in
        {2, 1, 0, 0},  // 0.25 s
        {2, 2, 1, 0},  // 0.4 s
        {2, 2, 2, 1},  // 0.55 s
        {2, 2, 2, 2},  // 0.7 s: all shown
    };
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(state(alphas[row][i]), expected[row][i]) << "row " << row << " element " << i;
}

TEST_F(FailScreen, ShownAgainItFadesInFromTheCurrentAlpha) {
    show();
    run(1);
    for (pf::Image* e : elements) e->color.a = 0.4f;
    screen->set_active(false);
    step();
    show();
    // The last element waits 0.45 s and keeps its alpha meanwhile: nothing resets it to 0.
    run(0.3f);
    EXPECT_FLOAT_EQ(elements[3]->color.a, 0.4f);
    EXPECT_GT(elements[0]->color.a, 0.4f);
    run(0.5f);
    for (pf::Image* e : elements) EXPECT_EQ(e->color.a, 1);
}

}  // namespace
