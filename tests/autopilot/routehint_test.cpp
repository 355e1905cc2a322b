// The junction route hint: it belongs on a junction volume and says so when it is put elsewhere.

#include "autopilot/routehint.h"

#include "ride/changetrack.h"
#include "tests/support/scene_context.h"

namespace {

using test_support::SceneTest;

TEST_F(SceneTest, ARoutehintWarnsOnlyWhereThereIsNoJunction) {
    pf::Object* junction = world.create_object("Junction");
    junction->add_component<Changetrack>();
    junction->add_component<game::Routehint>()->take = game::Routehint::Way::Switch;
    world.create_object("Loose")->add_component<game::Routehint>();
    step();
    EXPECT_FALSE(logged("'Junction'"));
    EXPECT_TRUE(logged("Routehint on 'Loose' marks no junction"));
}

}  // namespace
