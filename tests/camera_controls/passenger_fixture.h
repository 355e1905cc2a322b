#pragma once
// A level with passengers from the game's own "Passenger" template: a train root with `Engine` and
// one car "Car" at (0, 1, 20) whose seats "Seat" stand in a row, a HUD controller that only holds
// the station count and the sound lists (disabled, so it runs no level flow), and the roster
// "Passengers" whose placeholders spawn the figures when `open_level` is called.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera_controls/characteranim.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/instancecharacters.h"
#include "level_ui/uicontrol.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/world.h"
#include "ride/engine.h"
#include "tests/support/expect.h"
#include "tests/support/scene_context.h"

namespace ct {

struct Placeholder {
    int picknumber = 0;
    Characteranim::Side side = Characteranim::Side::Left;
    pf::Vec3 position;
};

class PassengerTest : public test_support::SceneTest {
protected:
    PassengerTest() : SceneTest(test_support::k_step) {}

    void SetUp() override {
        pf::random::seed(7);
        pf::resources().set_content_root(COASTER_CONTENT_DIR);
        pf::register_animation_files(pf::resources());
        scream = add_clip("Passengerscream");
        crash = add_clip("Passengercrash");
        pf::Object* hud = world.create_object("Hud");
        ui = hud->add_component<UIcontrol>();
        ui->set_enabled(false);
        ui->Screamsounds = {scream};
        ui->Crashsounds = {crash};
        train = world.create_object("Train");
        car = world.create_object("Car", train);
        car->set_position({0, 1, 20});
        engine = train->add_component<Engine>();
    }

    pf::AudioClip* add_clip(const char* name) {
        return static_cast<pf::AudioClip*>(pf::resources().add_asset(
            std::make_unique<pf::AudioClip>(name, std::vector<float>(10 * 44100, 0.1f))));
    }

    // `count` seats along the car, 0.8 apart, in the train's seat list.
    void add_seats(int count) {
        for (int i = 0; i < count; ++i) {
            pf::Object* seat = world.create_object("Seat", car);
            seat->set_local_position({0, 0.5f, 0.5f - 0.8f * i});
            engine->Allpos.emplace_back(seat);
        }
    }

    // The roster with one placeholder per entry; the figures appear at once, set-up runs at the next frame.
    void open_level(const std::vector<Placeholder>& people) {
        roster_object = world.create_object("Passengers");
        roster_object->set_active(false);
        roster = roster_object->add_component<Charactercontrollernew>();
        int n = 0;
        for (const Placeholder& p : people) {
            pf::Object* marker = world.create_object("Passenger" + std::to_string(++n), roster_object);
            marker->set_position(p.position == pf::Vec3::zero() ? pf::Vec3{-3, 1.5f, 20.0f - n} : p.position);
            marker->add_component<pf::MeshRenderer>();
            auto* spawn = marker->add_component<Instancecharacters>();
            spawn->Spawntemplate = pf::resources().find<pf::TemplateAsset>("Passenger");
            spawn->Timevalue = 9;
            spawn->Picknumbervalue = p.picknumber;
            spawn->PositionsideInstance = p.side;
        }
        roster_object->set_active(true);
        step();
    }

    Characteranim* passenger(int i) const { return roster->_charanim.at(i).get(); }

    // Boards everyone of the starting station and waits until they have sat down.
    void board_and_sit() { board_and_sit_first(static_cast<int>(roster->_charanim.size())); }
    // Waits for the starting station's boarding; the first `count` passengers are then on the cart.
    void board_and_sit_first(int count) {
        run(1 + 4.25f + 0.2f);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(roster->_charanim.at(i)->OnCart) << i;
    }

    pf::Object* train = nullptr;
    pf::Object* car = nullptr;
    Engine* engine = nullptr;
    UIcontrol* ui = nullptr;
    pf::Object* roster_object = nullptr;
    Charactercontrollernew* roster = nullptr;
    pf::AudioClip* scream = nullptr;
    pf::AudioClip* crash = nullptr;
};

inline void expect_near_v(pf::Vec3 a, pf::Vec3 b, float tolerance = 1e-3f) {
    test_support::expect_near(a, b, tolerance);
}

}  // namespace ct
