// The scenery props: each one loads, stands on the ground at its origin, collides with nothing, and
// stays inside the footprint and height that the scenery folder's README gives for placing it. The
// theme worlds: each theme scene holds its own, whose fog meets its sky's horizon, whose ground
// reaches past the ride camera's far clip, and whose scenery keeps clear of the levels' disc.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "camera_controls/camfollow.h"
#include "content/content.h"
#include "content/pictures.h"
#include "menus/menupage.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace game {
namespace {

using SceneryTest = test_support::SceneTest;

const std::filesystem::path k_scenery = std::filesystem::path(SCENERY_CONTENT_DIR) / "templates" / "scenery";

struct Listed {
    float footprint = 0, height = 0;
};

// The README's table: a line per template, its theme, footprint and height in metres.
std::map<std::string, Listed> listed_props() {
    std::map<std::string, Listed> out;
    std::ifstream in(k_scenery / "README");
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("template", 0) == 0) {
            table = true;
            continue;
        }
        if (!table || line.empty()) continue;
        std::istringstream words(line);
        std::string name, word;
        std::vector<std::string> rest;
        words >> name;
        while (words >> word) rest.push_back(word);
        if (rest.size() < 2) continue;
        out[name] = {std::stof(rest[rest.size() - 2]), std::stof(rest.back())};
    }
    return out;
}

struct Reach {
    float radius = 0, lowest = 1e9f, highest = -1e9f;
    int drawn = 0;
};

Reach reach_of(const pf::Object& root) {
    Reach r;
    for (pf::MeshRenderer* m : root.get_components_in_children<pf::MeshRenderer>(true)) {
        const pf::Mesh* mesh = m->resolved_mesh();
        if (!mesh) continue;
        ++r.drawn;
        for (const pf::Vertex& v : mesh->vertices) {
            pf::Vec3 p = m->object().transform_point(v.position);
            r.radius = std::max(r.radius, std::sqrt(p.x * p.x + p.z * p.z));
            r.lowest = std::min(r.lowest, p.y);
            r.highest = std::max(r.highest, p.y);
        }
    }
    return r;
}

TEST_F(SceneryTest, EachPropStandsOnTheGroundWithinItsListedFootprint) {
    register_content(world, SCENERY_CONTENT_DIR);
    const auto listed = listed_props();
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(k_scenery))
        if (entry.path().extension() == ".json") files.insert(entry.path().stem().string());
    ASSERT_GE(files.size(), 13u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        auto it = listed.find(name);
        ASSERT_NE(it, listed.end()) << "the README lists every prop";
        const pf::Object* stored = pf::resources().find_template(name);
        ASSERT_TRUE(stored);
        pf::Object* prop = world.instantiate(*stored);
        ASSERT_TRUE(prop);
        EXPECT_TRUE(prop->get_components_in_children<pf::Collider>(true).empty());
        EXPECT_TRUE(prop->get_components_in_children<pf::RigidBody>(true).empty());
        const Reach r = reach_of(*prop);
        EXPECT_GE(r.drawn, 2);
        // It touches the ground and hardly sinks into it.
        EXPECT_LE(r.lowest, 0.3f);
        EXPECT_GE(r.lowest, -0.5f);
        // The listed footprint and height hold the prop, and are not much larger.
        EXPECT_GE(it->second.footprint, r.radius - 0.05f);
        EXPECT_LE(it->second.footprint, r.radius + 0.6f);
        EXPECT_GE(it->second.height, r.highest - 0.05f);
        EXPECT_LE(it->second.height, r.highest + 0.6f);
        world.destroy_immediately(prop);
    }
    EXPECT_EQ(listed.size(), files.size()) << "the README lists no prop that is not there";
    EXPECT_TRUE(log_capture().lines_at(pf::LogLevel::Error).empty());
}

// How close to the vertical line through the origin a drawn part comes: the distance to the convex
// hull of its corners seen from above (0 when the line runs through it).
float nearest_to_axis(const pf::MeshRenderer& m) {
    std::vector<pf::Vec2> points;
    for (const pf::Vertex& v : m.resolved_mesh()->vertices) {
        pf::Vec3 p = m.object().transform_point(v.position);
        points.push_back({p.x, p.z});
    }
    auto cross = [](pf::Vec2 o, pf::Vec2 a, pf::Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::sort(points.begin(), points.end(),
              [](pf::Vec2 a, pf::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<pf::Vec2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    bool inside = true;
    float nearest = 1e9f;
    for (size_t i = 0; i < hull.size(); ++i) {
        pf::Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        if (cross(a, b, {0, 0}) < 0) inside = false;
        pf::Vec2 ab{b.x - a.x, b.y - a.y};
        float t =
            std::clamp(-(a.x * ab.x + a.y * ab.y) / std::max(ab.x * ab.x + ab.y * ab.y, 1e-9f), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(a.x + ab.x * t, a.y + ab.y * t));
    }
    return inside ? 0 : nearest;
}

constexpr float k_clear_radius = 450;  // the disc the levels lie in

TEST_F(SceneryTest, EachThemeSceneHasItsWorldAroundTheLevels) {
    register_content(world, SCENERY_CONTENT_DIR);
    Menupage::LevelIndex = 0;
    for (int theme = 1; theme <= k_theme_count; ++theme) {
        SCOPED_TRACE(theme);
        ASSERT_TRUE(world.system<pf::SceneFlow>().load_now(theme_scene_name(theme)));
        step();
        pf::Object* scenery = world.find("World");
        ASSERT_TRUE(scenery);
        EXPECT_EQ(scenery->position(), pf::Vec3::zero());
        const auto air = scenery->get_components_in_children<pf::Atmosphere>();
        ASSERT_EQ(air.size(), 1u);
        const pf::Material* sky = pf::resources().find<pf::Material>(theme_sky_name(theme));
        ASSERT_TRUE(sky);
        const pf::Color fog = air[0]->fog_color, horizon = sky->horizon_color;
        EXPECT_LT(std::abs(fog.r - horizon.r) + std::abs(fog.g - horizon.g) + std::abs(fog.b - horizon.b),
                  0.05f);
        EXPECT_TRUE(scenery->get_components_in_children<pf::Collider>(true).empty());
        int parts = 0;
        for (pf::MeshRenderer* m : scenery->get_components_in_children<pf::MeshRenderer>(true)) {
            if (m->object().name() == "Ground") {
                // Just under the tracks' ground level, and past the far clip from anywhere in the disc.
                const pf::Object& ground = m->object();
                const pf::Vec3 size = ground.lossy_scale();
                EXPECT_NEAR(ground.position().y + size.y / 2, -0.05f, 0.03f);
                for (float half :
                     {size.x / 2 - std::abs(ground.position().x), size.z / 2 - std::abs(ground.position().z)})
                    EXPECT_GT(half, k_clear_radius + Camfollow::k_far_clip);
                continue;
            }
            ++parts;
            EXPECT_GE(nearest_to_axis(*m), k_clear_radius) << m->object().name();
        }
        EXPECT_GE(parts, 30) << "distant scenery all around";
    }
    EXPECT_TRUE(log_capture().lines_at(pf::LogLevel::Error).empty());
    EXPECT_TRUE(log_capture().lines_at(pf::LogLevel::Warning).empty());
}

}  // namespace
}  // namespace game
