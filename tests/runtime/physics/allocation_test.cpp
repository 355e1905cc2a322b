// A steady physics step allocates nothing: resting contacts, a train of joined bodies on a tube and
// a body inside a trigger are reported from storage kept between steps.
#include <atomic>
#include <cstdlib>
#include <new>

#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's no-throw form (std::stable_sort's buffer) is freed by the delete below: it has to
// take its memory from the same place.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace pf::test {
namespace {

using AllocationTest = PhysicsTest;

TEST_F(AllocationTest, ASteadyStepAllocatesNothing) {
    ground();
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 4; ++i) bodies.push_back(body_on(box("Crate", {i * 1.5f, 0.5f, 0}, {1, 1, 1})));
    for (int i = 0; i + 1 < 4; ++i)
        bodies[i]->object().add_component<BallJoint>()->set_connected_body(bodies[i + 1]);
    Object* rail = world.create_object("Rail");
    rail->set_position({0, 0.1f, 5});
    rail->add_component<CapsuleCollider>()->set_height(10);
    rail->get_component<CapsuleCollider>()->set_direction(Axis::X);
    rail->get_component<CapsuleCollider>()->set_radius(0.1f);
    body_on(ball("Wheel", {0, 0.6f, 5}, 0.3f));
    Object* volume = box("Volume", {0, 0.5f, 0}, {3, 3, 3});
    volume->get_component<Collider>()->set_trigger(true);
    log_on(volume);
    step(60);                     // everything settles and every pair has been met
    ASSERT_FALSE(lines.empty());  // the trigger heard the crates come in
    const size_t heard = lines.size();

    PhysicsWorld& physics = PhysicsWorld::of(world);
    allocations = 0;
    counting = true;
    for (int i = 0; i < 20; ++i) physics.on_physics_step(Clock::k_fixed_step);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(lines.size(), heard);  // nothing new was reported
}

}  // namespace
}  // namespace pf::test
