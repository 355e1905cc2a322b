/*
 * Checks scene objects: lookup in the hierarchy, transforms, component search, deep copies,
 * handles and access to fields by name. The suites are one fixture under several names, and each
 * test gets a fixture of its own. Marker is the component that the copy, handle and reflection
 * tests work on, through the fields it describes. The transform tests also compare world poses
 * with a plain recursive calculation kept in the reference namespace.
 */
#include <gtest/gtest.h>

#include "platform/world.h"
#include "tests/support/expect.h"
#include "tests/support/recorder.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

using test_support::expect_near;
using Hierarchy = test_support::SceneTest;
using Transform = test_support::SceneTest;
using Components = test_support::SceneTest;
using Instancing = test_support::SceneTest;
using Handles = test_support::SceneTest;
using Reflection = test_support::SceneTest;

// Instancing has to carry the number over unchanged and to redirect each handle that points inside
// the copied tree, the ones in the list included.
struct Marker : Component {
    int value = 0;
    Handle<Object> target;
    Handle<Marker> partner;
    std::vector<Handle<Object>> list;
    // The strings are the keys that the reflection test passes to info.field, so a renamed key
    // makes that lookup fail.
    static void describe(Describe<Marker>& d) {
        d.field("value", &Marker::value).field("target", &Marker::target);
        d.field("partner", &Marker::partner).field("list", &Marker::list);
    }
};

// A subtype describes itself; it has no fields of its own.
struct OtherMarker : Marker {
    static void describe(Describe<OtherMarker>&) {}
};

TEST_F(Hierarchy, ChildrenKeepOrderAndAreFoundByNameOrPath) {
    Object* root = world.create_object("Train");
    Object* a = world.create_object("Car", root);
    // The first child's name is the beginning of this one's, so a search that compared only the
    // beginnings would stop at the wrong child.
    Object* b = world.create_object("Car2", root);
    Object* seat = world.create_object("Seat", b);
    EXPECT_EQ(root->children(), (std::vector<Object*>{a, b}));
    EXPECT_EQ(root->find_child("Car2"), b);
    // A slash goes down one level per part; a name without one matches direct children only.
    EXPECT_EQ(root->find_child("Car2/Seat"), seat);
    EXPECT_EQ(root->find_child("Seat"), nullptr);  // not a direct child
    EXPECT_EQ(root->find_descendant("Seat"), seat);
    EXPECT_EQ(world.find("Train/Car2/Seat"), seat);
    EXPECT_EQ(seat->path(), "Train/Car2/Seat");
    EXPECT_EQ(b->sibling_index(), 1);
}

TEST_F(Hierarchy, ActiveInHierarchyFollowsEveryAncestor) {
    Object* root = world.create_object("root");
    Object* mid = world.create_object("mid", root);
    Object* leaf = world.create_object("leaf", mid);
    mid->set_active(false);
    // Only mid's own flag was changed. The leaf keeps its flag and is inactive through its
    // ancestor, which is why switching mid back on is enough.
    EXPECT_TRUE(leaf->active_self());
    EXPECT_FALSE(leaf->active_in_hierarchy());
    EXPECT_EQ(world.find("root/mid/leaf"), nullptr);  // only active objects are found
    mid->set_active(true);
    EXPECT_TRUE(leaf->active_in_hierarchy());
}

TEST_F(Transform, WorldValuesComposeThroughParents) {
    Object* parent = world.create_object("p");
    parent->set_local_position({10, 0, 0});
    parent->set_local_euler_angles({0, 90, 0});
    parent->set_local_scale({2, 2, 2});
    Object* child = world.create_object("c", parent);
    child->set_local_position({0, 0, 1});
    expect_near(child->position(), {12, 0, 0});  // forward of the parent is world +x, scaled by 2
    expect_near(child->forward(), Vec3::right());
    expect_near(child->lossy_scale(), {2, 2, 2});
    child->set_position({10, 4, 0});
    // The world point less the parent's position is (0, 4, 0); the turn about y leaves that alone,
    // and the parent's scale of 2 halves it to (0, 2, 0).
    expect_near(child->local_position(), {0, 2, 0});
    expect_near(child->inverse_transform_point(child->transform_point({1, 2, 3})), {1, 2, 3});
}

// The world pose of an object is composed level by level from its root, in the same order of float
// operations at any depth (rides replay bit for bit): compared exactly with a plain recursive
// composition of the local values.
namespace reference {
// The recursion multiplies from the root down, (root * next) * local. Another grouping is equal on
// paper but can round differently in floats.
Quat rotation(const Object& o) {
    return o.parent() ? rotation(*o.parent()) * o.local_rotation() : o.local_rotation();
}
// Each level scales, then rotates, then moves the point, and hands the result to its parent until
// the root is done.
Vec3 transform_point(const Object& o, Vec3 local) {
    Vec3 in_parent = o.local_position() + o.local_rotation() * scale(o.local_scale(), local);
    return o.parent() ? transform_point(*o.parent(), in_parent) : in_parent;
}
// The reverse path: the ancestors are undone first, from the root down, then this level's
// position, rotation and scale in that order. The division needs every scale component to be
// nonzero.
Vec3 inverse_transform_point(const Object& o, Vec3 world) {
    Vec3 in_parent = o.parent() ? inverse_transform_point(*o.parent(), world) : world;
    Vec3 u = o.local_rotation().inverse() * (in_parent - o.local_position());
    Vec3 s = o.local_scale();
    return {u.x / s.x, u.y / s.y, u.z / s.z};
}
// Plain equality per component, with no tolerance, so a difference in the last digit fails.
void expect_same(Vec3 a, Vec3 b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}
}  // namespace reference

TEST_F(Transform, WorldPoseIsComposedFromTheRootAtAnyDepth) {
    for (int depth : {1, 2, 7, 24, 25, 40}) {
        SCOPED_TRACE(depth);
        Object* o = nullptr;
        for (int i = 0; i < depth; ++i) {
            // Each new object becomes the child of the one before; the first gets a null parent
            // and is the root.
            o = world.create_object("o", o);
            // Counting from 1 keeps 1.1f / f finite. At the deepest level, f = 40, the scale is
            // still (1.4, 0.8, 1.02), well away from the zero that would spoil the inverse.
            const float f = float(i + 1);
            o->set_local_position({0.3f * f, -0.7f + 0.1f * f, 1.1f / f});
            o->set_local_euler_angles({7 * f, 13 * f + 5, -3 * f});
            o->set_local_scale({1 + 0.01f * f, 1 - 0.005f * f, 1.02f});
        }
        const Quat r = o->rotation(), want_r = reference::rotation(*o);
        EXPECT_EQ(r.x, want_r.x);
        EXPECT_EQ(r.y, want_r.y);
        EXPECT_EQ(r.z, want_r.z);
        EXPECT_EQ(r.w, want_r.w);
        const Object* above = o->parent();
        // An object's world position is its local position seen through its parent; a root has
        // nothing to go through.
        reference::expect_same(o->position(), above ? reference::transform_point(*above, o->local_position())
                                                    : o->local_position());
        reference::expect_same(o->transform_point({1, -2, 3}), reference::transform_point(*o, {1, -2, 3}));
        reference::expect_same(o->inverse_transform_point({4, 5, -6}),
                               reference::inverse_transform_point(*o, {4, 5, -6}));

        const Vec3 p{2, -1, 9};
        const Quat q = Quat::euler(10, 20, 30);
        o->set_position_and_rotation(p, q);
        reference::expect_same(o->local_position(),
                               above ? reference::inverse_transform_point(*above, p) : p);
        // World rotation is parent times local, so the local one is the parent's inverse times the
        // target, in that order, normalized afterwards.
        const Quat want_local = (above ? reference::rotation(*above).inverse() * q : q).normalized();
        EXPECT_EQ(o->local_rotation().x, want_local.x);
        EXPECT_EQ(o->local_rotation().w, want_local.w);
        // Only near: the point went into local space and back, and both ways round.
        expect_near(o->position(), p);
    }
}

TEST_F(Transform, SetParentKeepsOrResetsWorldPlacement) {
    Object* parent = world.create_object("p");
    parent->set_position({5, 0, 0});
    parent->set_euler_angles({0, 180, 0});
    for (bool keep : {true, false}) {
        Object* o = world.create_object("o");
        o->set_position({1, 2, 3});
        o->set_euler_angles({0, 30, 0});
        o->set_parent(parent, keep);
        if (keep) {
            expect_near(o->position(), {1, 2, 3});
            expect_near(o->euler_angles(), {0, 30, 0});
        } else {
            expect_near(o->local_position(), {1, 2, 3});
            // The local (1, 2, 3) turned by 180 degrees about y is (-1, 2, -3), and the parent's x
            // of 5 makes it (4, 2, -3).
            expect_near(o->position(), {4, 2, -3});
        }
        o->set_parent(nullptr, true);
        EXPECT_EQ(o->parent(), nullptr);
    }
}

TEST_F(Components, FoundByTypeOnSelfAndChildrenWithOrWithoutInactive) {
    Object* root = world.create_object("root");
    Object* off = world.create_object("off", root);
    Object* on = world.create_object("on", root);
    Marker* m_root = root->add_component<Marker>();
    OtherMarker* m_off = off->add_component<OtherMarker>();
    Marker* m_on = on->add_component<Marker>();
    off->set_active(false);

    EXPECT_EQ(root->get_component<Marker>(), m_root);
    EXPECT_EQ(off->get_component<Marker>(), m_off);  // a derived type counts
    // The search includes the object itself and lists results in hierarchy order; the marker on
    // the inactive child is left out unless asked for.
    EXPECT_EQ(root->get_components_in_children<Marker>(), (std::vector<Marker*>{m_root, m_on}));
    EXPECT_EQ(root->get_components_in_children<Marker>(true), (std::vector<Marker*>{m_root, m_off, m_on}));
    EXPECT_EQ(root->get_component_in_children<OtherMarker>(), nullptr);
    EXPECT_EQ(root->get_component_in_children<OtherMarker>(true), m_off);
    // The upward search also starts at the object itself, so its own marker wins over the root's.
    EXPECT_EQ(on->get_component_in_parent<Marker>(), m_on);
}

TEST_F(Instancing, DeepCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    Object* outside = world.create_object("outside");
    Object* tpl = world.create_template("Train");
    Object* car = world.create_object("Car", tpl);
    Object* seat = world.create_object("Seat", car);
    seat->set_local_position({0, 1, 0});
    seat->set_active(false);
    Marker* root_marker = tpl->add_component<Marker>();
    Marker* car_marker = car->add_component<Marker>();
    root_marker->value = 7;
    root_marker->target = seat;
    root_marker->partner = car_marker;
    // One list holds an inner and an outer reference, so the choice between redirecting and
    // keeping has to be made for each element.
    root_marker->list = {Handle<Object>(car), Handle<Object>(outside)};
    car_marker->target = outside;

    EXPECT_FALSE(tpl->active_in_hierarchy());
    Object* a = world.instantiate(*tpl);
    // This overload also places the copy, and only the copy: the position is checked on b further
    // down.
    Object* b = world.instantiate(*tpl, {5, 0, 0}, Quat::identity());
    for (Object* copy : {a, b}) {
        ASSERT_NE(copy, tpl);
        Object* copy_car = copy->find_child("Car");
        Object* copy_seat = copy->find_child("Car/Seat");
        ASSERT_TRUE(copy_car && copy_seat);
        EXPECT_FALSE(copy_seat->active_self());
        auto* m = copy->get_component<Marker>();
        EXPECT_EQ(m->value, 7);
        EXPECT_EQ(m->target.get(), copy_seat);
        EXPECT_EQ(m->partner.get(), copy_car->get_component<Marker>());
        EXPECT_EQ(m->list[0].get(), copy_car);
        EXPECT_EQ(m->list[1].get(), outside);  // outside the template: kept as it was
        EXPECT_EQ(copy_car->get_component<Marker>()->target.get(), outside);
    }
    expect_near(b->position(), {5, 0, 0});
    // Independent copies.
    a->get_component<Marker>()->value = 1;
    EXPECT_EQ(b->get_component<Marker>()->value, 7);
    EXPECT_EQ(root_marker->value, 7);
}

TEST_F(Handles, TestFalseFromTheDestroyRequestAndMemoryGoesAtFrameEnd) {
    Object* o = world.create_object("o");
    Object* child = world.create_object("child", o);
    Marker* m = child->add_component<Marker>();
    Handle<Object> ho = o, hc = child;
    Handle<Marker> hm = m;
    // A handle to the base type must go dead together with the typed one it was made from.
    Handle<Component> as_base = hm;
    EXPECT_TRUE(ho && hc && hm && as_base);
    // The request covers the whole subtree at once: the child and its component read as gone
    // before any frame has run.
    world.destroy(o);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hm);
    EXPECT_FALSE(as_base);
    EXPECT_EQ(hm.get(), nullptr);
    EXPECT_TRUE(world.roots().empty());
    step();
    // By now the object's memory has been given back, and the handle must still answer false.
    EXPECT_FALSE(ho);
    EXPECT_EQ(world.find("o"), nullptr);

    // Destroying a single component leaves its object.
    Object* keep = world.create_object("keep");
    Handle<Marker> lone = keep->add_component<Marker>();
    world.destroy(lone.get());
    EXPECT_FALSE(lone);
    EXPECT_EQ(keep->get_component<Marker>(), nullptr);
    step();
    // The lookup by type skips the component from the request on; the full list is checked only
    // after the frame end has removed it.
    EXPECT_TRUE(keep->components().empty());
}

TEST_F(Reflection, FieldsAreReadAndWrittenThroughValues) {
    Object* o = world.create_object("o");
    Marker* m = o->add_component<Marker>();
    const TypeInfo& info = m->type();
    const FieldDesc* value = info.field("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, FieldKind::Int);
    EXPECT_TRUE(value->set(*m, Value(42)));
    EXPECT_EQ(m->value, 42);
    EXPECT_FALSE(value->set(*m, Value("text")));  // wrong kind: refused, field unchanged
    EXPECT_EQ(m->value, 42);
    const FieldDesc* partner = info.field("partner");
    EXPECT_EQ(partner->kind, FieldKind::Component);
    // Given an object, the descriptor of a component field finds the component there that the
    // field could refer to.
    EXPECT_EQ(partner->find_component(*o), m);
    EXPECT_TRUE(info.field("list")->is_array);
    TypeRegistry::global().add<Marker>("Marker");
    // Compares addresses: the registry must hand out the same TypeInfo that the component itself
    // reports.
    EXPECT_EQ(TypeRegistry::global().find("Marker"), &info);
}

}  // namespace
}  // namespace pf
