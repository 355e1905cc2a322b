// The scene of the cameras and movers, opened through the executable as a player would open it.

#include "app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

json fields_of(const json& dump, const std::string& path, const std::string& type) {
    json o = object_in(dump, path);
    if (o.is_null()) return nullptr;
    for (const auto& c : o["components"])
        if (c["type"] == type) return c["fields"];
    return nullptr;
}

// On a machine without a gyroscope the gyro camera says so and stays off; the cart runs its loop with
// the marker over it, the orbit camera trails it and each figure shows one move.
TEST_F(AppTest, TheCameraSceneOpensWithItsCamerasAndMoversAtWork) {
    const std::string dump = file("dump.json"), log = file("log.txt");
    Ran r =
        launch("--scene Cameracourse --seconds 4 --dump " + dump + " --dump-at 1 --dump-at 4 --log " + log);
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    const json& end = dumps[1];
    EXPECT_NE(object_in(dumps[0], "Cart")["position"], object_in(end, "Cart")["position"])
        << "the cart moves";
    // The marker copies the cart's place in the frame update, before the cart's path moves it on.
    const json marker = object_in(end, "Marker")["position"], cart = object_in(end, "Cart")["position"];
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(marker[axis].get<float>(), cart[axis].get<float>(), 0.3f) << axis;
    EXPECT_GT(fields_of(end, "Orbitcamera", "Circle")["angle"].get<float>(), 200);
    EXPECT_EQ(fields_of(end, "Gyrocamera", "GyroRotate")["enabledGyro"], false);
    EXPECT_NE(read(log).find("The device's gyroscope can't be detected"), std::string::npos);
    EXPECT_EQ(fields_of(end, "Demo", "getdir")["angle"].get<int>() % 2, 0);
    EXPECT_EQ(fields_of(end, "Walker", "CharacterAnimator")["changeState"], false)
        << "the flags were written";
    EXPECT_EQ(fields_of(end, "Dancer", "CharacterAnimSelector")["_changeState"], false);
}

}  // namespace
}  // namespace pf::test
