// The scenery props: each one loads, stands on the ground at its origin, collides with nothing, and
// stays inside the footprint and height that the scenery folder's README gives for placing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "content/content.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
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

}  // namespace
}  // namespace game
