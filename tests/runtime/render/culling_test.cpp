// Skipping what a camera cannot see and coarsening what it hardly sees.

#include "render_fixture.h"
#include "runtime/render/frustum.h"
#include "runtime/render/mesh_detail.h"

namespace pf::test {
namespace {

TEST(FrustumTest, SpheresInsideOutsideAndAcrossThePlanes) {
    // Camera at the origin looking along +z, 90 degrees up and down, square.
    Frustum frustum(Mat4::perspective(90, 1, 0.5f, 100));
    struct Case {
        BoundingSphere sphere;
        bool seen;
    } cases[] = {
        {{{0, 0, 10}, 1}, true},        // straight ahead
        {{{0, 0, -10}, 1}, false},      // behind
        {{{0, 0, 0.2f}, 0.1f}, false},  // before the near plane
        {{{0, 0, 120}, 5}, false},      // beyond the far plane
        {{{0, 0, 103}, 5}, true},       // reaching back across the far plane
        {{{30, 0, 10}, 1}, false},      // far to the right
        {{{11, 0, 10}, 2}, true},       // its edge pokes into the view
        {{{0, -30, 10}, 1}, false},     // far below
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.may_see(c.sphere), c.seen) << c.sphere.centre.x << "," << c.sphere.centre.y << ","
                                                     << c.sphere.centre.z << " r " << c.sphere.radius;
}

TEST(FrustumTest, BoundsFollowPlacementAndLargestScale) {
    const Vec3 corners[] = {{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}};
    BoundingSphere local = bounding_sphere_of(corners, 3, sizeof(Vec3));
    EXPECT_NEAR(local.radius, std::sqrt(3.0f), 1e-4f);
    BoundingSphere placed = transformed(local, Mat4::trs({5, 0, 0}, Quat::identity(), {1, 3, 2}));
    EXPECT_NEAR(placed.centre.x, 5, 1e-4f);
    EXPECT_NEAR(placed.radius, 3 * std::sqrt(3.0f), 1e-3f);
}

TEST(MeshDetailTest, CoarserLevelsOfRoundShapesHaveFewerTriangles) {
    for (MeshShape shape : {MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule}) {
        EXPECT_EQ(builtin_mesh_at_detail(shape, 0), builtin_mesh(shape));
        for (int level = 1; level < k_mesh_detail_levels; ++level)
            EXPECT_LT(builtin_mesh_at_detail(shape, level)->indices.size(),
                      builtin_mesh_at_detail(shape, level - 1)->indices.size())
                << int(shape) << " level " << level;
    }
    EXPECT_EQ(builtin_mesh_at_detail(MeshShape::Box, 3), builtin_mesh(MeshShape::Box));
    EXPECT_EQ(builtin_mesh_at_detail(MeshShape::None, 0), nullptr);
}

TEST(MeshDetailTest, RoundShapesHaveNoZeroAreaTriangles) {
    for (MeshShape shape : {MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule})
        for (int level = 0; level < k_mesh_detail_levels; ++level) {
            const Mesh& m = *builtin_mesh_at_detail(shape, level);
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                     c = m.vertices[m.indices[i + 2]].position;
                EXPECT_GT(cross(b - a, c - a).length(), 1e-4f)
                    << int(shape) << " level " << level << " at " << i;
            }
        }
}

TEST(MeshDetailTest, LargerOnScreenNeverMeansCoarser) {
    EXPECT_EQ(mesh_detail_for(500), 0);
    EXPECT_EQ(mesh_detail_for(1), k_mesh_detail_levels - 1);
    for (float pixels = 1; pixels < 200; pixels += 1)
        EXPECT_LE(mesh_detail_for(pixels + 1), mesh_detail_for(pixels)) << pixels;
}

class CullingTest : public RenderTest {};

TEST_F(CullingTest, OnlyMeshesInViewReachOpenGl) {
    PF_NEED_GL();
    add_camera({0, 0, -5});
    add_box({0, 0, 0}, {1, 0, 0});
    frame();
    int with_one = SharedGl::get().device->draw_calls();
    // Behind the camera, and far off to the side: neither costs a draw.
    add_box({0, 0, -20}, {0, 1, 0});
    add_box({200, 0, 0}, {0, 1, 0});
    frame();
    EXPECT_EQ(SharedGl::get().device->draw_calls(), with_one);
    EXPECT_GT(centre().r, 0.5f);
}

TEST_F(CullingTest, MeshCutByTheViewEdgeIsStillDrawn) {
    PF_NEED_GL();
    add_camera({0, 0, -5});
    // Centre just outside the left edge of the view, its right half inside.
    MeshRenderer* box = add_box({-4.2f, 0, 0}, {1, 0, 0});
    box->object().set_local_scale({2, 2, 2});
    frame();
    EXPECT_GT(pixel(1, k_height / 2).r, 0.5f);
}

}  // namespace
}  // namespace pf::test
