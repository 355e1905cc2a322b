// The train's speed, step by step, against what the drive rules predict for a rigid chain on a level
// straight: the eased push from rest, the drag that grows with speed, the drag added over the cap, and
// the brake's drag easing toward 10.

#include <cmath>
#include <vector>

#include "ride/checktrack.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

// The train as one chain along the track: only the kept cars are pushed and dragged; wheels and
// couplings ride along and take their share of the push through the joints.
struct Chain {
    std::vector<float> car_masses;
    float total_mass = 0;

    explicit Chain(const Engine& e) {
        for (int i = 0; i < e.Nooftrailers; ++i) car_masses.push_back(e.Myrigidbody[i]->mass());
        for (const auto& body : e.Totalrigids) total_mass += body->mass();
    }
    int cars() const { return static_cast<int>(car_masses.size()); }

    // The common speed after one step in which car i is pushed with acceleration push[i] and has the
    // drag drag[i]; a body's step is v' = (v + a dt) / (1 + k dt).
    float step(float v, const std::vector<float>& push, const std::vector<float>& drag) const {
        float momentum = total_mass * v;
        for (int i = 0; i < cars(); ++i)
            momentum += car_masses[i] * ((v + push[i] * k_step) / (1 + drag[i] * k_step) - v);
        return momentum / total_mass;
    }
};

class DriveFormulaTest : public RideTest {
protected:
    // A released train on a long straight, at rest or rolling along +z at `speed`.
    Engine* released_train(float speed = 0) {
        build_straight(600);
        Engine* e = place_train({0, 0, 40});
        step();  // start: held, with its release scheduled
        e->Resetcart(false);
        step();  // the bases take part in the physics from this step on
        e->stop_all_sequences();
        e->Isbrake = false;
        e->Applyspeed = 0;
        for (const auto& b : e->Totalrigids) b->set_velocity({0, 0, speed});
        for (const auto& car : e->Myrigidbody) car->set_drag(0);
        // On track the off-track checks lift a stop within a second; here a stop stays.
        for (Checktrack* check : e->object().get_components_in_children<Checktrack>()) check->cancel_invoke();
        return e;
    }
    // The train's speed along the track (+z), weighted by mass as the model's is; the settling of the
    // wheels in their grooves is not in it.
    float along_speed(const Engine& e) const {
        float momentum = 0, mass = 0;
        for (const auto& body : e.Totalrigids)
            momentum += body->mass() * body->velocity().z, mass += body->mass();
        return momentum / mass;
    }
};

// The drive target Speed × throttle / 10 is neared by the same fraction of the remaining gap at every
// easing, once per car per step, so after n easings the push is target × (1 − (1 − dt × 0.025)^n).
TEST_F(DriveFormulaTest, TheEasedDriveFromRestFollowsItsClosedForm) {
    struct Case {
        float throttle, speed;
    };
    for (Case c : {Case{2, 50}, Case{1, 50}, Case{2, 80}}) {
        SCOPED_TRACE(testing::Message() << "throttle " << c.throttle << " Speed " << c.speed);
        Engine* e = released_train();
        e->Speed = c.speed;
        e->Maxspeed = 1000;  // the cap is its own case
        Controlsdrag::Dragvalue = c.throttle;
        const Chain chain(*e);
        const float target = c.speed * c.throttle / 10;
        const double keep = 1 - k_step * 0.025;  // the share of the gap left by one easing
        float predicted = 0;
        int easings = 0;
        for (int n = 1; n <= 200; ++n) {  // 4 s
            std::vector<float> push, drag;
            for (int i = 0; i < chain.cars(); ++i) {
                push.push_back(static_cast<float>(target * (1 - std::pow(keep, ++easings))));
                drag.push_back(predicted / 300);
            }
            predicted = chain.step(predicted, push, drag);
            step();
            ASSERT_NEAR(e->Applyspeed, push.back(), 1e-4f * target) << "step " << n;
            ASSERT_NEAR(along_speed(*e), predicted, 0.002f + 0.002f * predicted) << "step " << n;
        }
        world.clear_scene();
    }
}

// Below the cap a driven car's drag is its speed / 300; at or over the cap its drag grows by 1 in every
// step and it gets no push, until it is under the cap again. Each car goes by its own speed, so the
// prediction of each step starts from the speeds the cars have.
TEST_F(DriveFormulaTest, DragGrowsWithSpeedAndClimbsByOneEachStepOverTheCap) {
    Engine* e = released_train(26);
    e->Maxspeed = 20;
    Controlsdrag::Dragvalue = 2;
    const Chain chain(*e);
    const float target = e->Speed * Controlsdrag::Dragvalue / 10;
    float applied = 0;
    std::vector<float> drag(chain.cars(), 0.0f);
    int capped_steps = 0;
    for (int n = 1; n <= 150; ++n) {  // 3 s
        float momentum = 0;
        for (const auto& body : e->Totalrigids) momentum += body->mass() * body->velocity().z;
        for (int i = 0; i < chain.cars(); ++i) {
            const pf::RigidBody& car = *e->Myrigidbody[i];
            const float speed = car.velocity().length(), v = car.velocity().z;
            float push = 0;
            if (speed >= e->Maxspeed) {
                drag[i] += 1;
                capped_steps += i == 0;
            } else {
                drag[i] = speed / 300;
                applied += (target - applied) * k_step * 0.025f;
                push = applied;
            }
            momentum += car.mass() * ((v + push * k_step) / (1 + drag[i] * k_step) - v);
        }
        const float predicted = momentum / chain.total_mass;
        step();
        ASSERT_NEAR(along_speed(*e), predicted, 1e-3f) << "step " << n;
        for (int i = 0; i < chain.cars(); ++i)
            ASSERT_NEAR(e->Myrigidbody[i]->drag(), drag[i], 1e-5f) << "step " << n << " car " << i;
        ASSERT_NEAR(e->Applyspeed, applied, 1e-5f) << "step " << n;
    }
    // The cap held the lead car for a few steps only, and the train then drove on below it.
    EXPECT_GT(capped_steps, 3);
    EXPECT_LT(capped_steps, 15);
    EXPECT_LT(along_speed(*e), e->Maxspeed);
    EXPECT_GT(e->Applyspeed, 0);
}

// Braking eases every car's drag toward 10 by dt × 0.2 of the gap in each step; a stopped train (a
// station, the track lost) eases it by dt × 0.1 and is not driven at all.
TEST_F(DriveFormulaTest, BrakingDragEasesTowardTen) {
    struct Case {
        float throttle;
        bool stopped;
        float rate;
    };
    for (Case c : {Case{0, false, 0.2f}, Case{-1, false, 0.2f}, Case{0, true, 0.1f}, Case{2, true, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "throttle " << c.throttle << (c.stopped ? " stopped" : ""));
        Engine* e = released_train(15);
        Controlsdrag::Dragvalue = c.throttle;
        e->Isstop = c.stopped;
        e->Isslowdown = true;  // the lead car's one-time halt at the first stop is its own case
        for (const auto& car : e->Myrigidbody) car->set_drag(0.05f);
        const Chain chain(*e);
        float predicted = 15;
        for (int n = 1; n <= 150; ++n) {  // 3 s
            const float drag = 10 - (10 - 0.05f) * static_cast<float>(std::pow(1 - k_step * c.rate, n));
            predicted = chain.step(predicted, std::vector<float>(chain.cars(), 0.0f),
                                   std::vector<float>(chain.cars(), drag));
            step();
            for (int i = 0; i < chain.cars(); ++i)
                ASSERT_NEAR(e->Myrigidbody[i]->drag(), drag, 1e-4f) << "step " << n << " car " << i;
            ASSERT_NEAR(along_speed(*e), predicted, 0.002f + 0.002f * predicted) << "step " << n;
        }
        EXPECT_EQ(e->Applyspeed, 0);
        world.clear_scene();
    }
}

}  // namespace
}  // namespace ridetest
