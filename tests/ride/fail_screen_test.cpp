// The fail screen holds the player's train where it stands as it is shown.

#include "camera_controls/controlsdrag.h"
#include "events_fixture.h"
#include "level_ui/levelfail.h"

namespace {

using FailScreenTest = ridetest::EventsTest;

TEST_F(FailScreenTest, ShowingTheScreenStopsAMovingTrainWhereItIs) {
    Engine* e = level_on_straight();
    auto* screen = ui->Levelfailset->add_component<Levelfail>();
    release(*e);
    for (const auto& body : e->Totalrigids) body->set_velocity({0, 0, 8});
    Controlsdrag::Dragvalue = 1;
    run(0.5f);
    ASSERT_FALSE(held(*e));
    ASSERT_GT(e->AllBases[0]->velocity().z, 1) << "the train is moving";
    ui->Showlevelfailnow();
    step();
    ASSERT_TRUE(screen->object().active_self());
    for (const auto& base : e->AllBases) EXPECT_TRUE(base->is_kinematic());
    std::vector<pf::Vec3> at;
    for (const auto& car : e->Totalrigids) at.push_back(car->object().position());
    run(1);  // at 8 m/s the train would have gone 8 m
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_LT(pf::distance(e->Totalrigids[i]->object().position(), at[i]), 0.01f) << "car " << i;
}

}  // namespace
