#pragma once
// Component and asset types with one field of each kind, and a content folder in a temporary
// directory, for the scene data tests.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/resources.h"
#include "platform/world.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/files.h"
#include "tests/support/scene_context.h"

namespace pf::test {

struct Clip : Asset {
    static constexpr const char* asset_kind = "clip";
    using Asset::Asset;
    std::string_view kind() const override { return asset_kind; }
};

struct Marker : Component {
    int Count = 0;
    static void describe(Describe<Marker>& d) { d.field("Count", &Marker::Count); }
};

// Values that are not their positions in the list, so that names are seen to map to values.
enum class Gear { Park = 0, Drive = 3, Reverse = 7 };
constexpr std::array<EnumName<Gear>, 3> enum_names(Gear) {
    return {{{Gear::Park, "Park"}, {Gear::Drive, "Drive"}, {Gear::Reverse, "Reverse"}}};
}

struct Everything : Component {
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Label;
    Vec2 Size;
    Vec3 Offset;
    Color Tint;
    Quat Turn;
    Handle<Object> Target;
    Handle<Marker> Mark;
    Handle<Clip> Sound;
    std::vector<float> Speeds;
    std::vector<Handle<Object>> Targets;
    Gear Shift = Gear::Park;
    std::vector<Gear> Shifts;
    static void describe(Describe<Everything>& d) {
        d.field("Flag", &Everything::Flag)
            .field("Count", &Everything::Count)
            .field("Speed", &Everything::Speed);
        d.field("Label", &Everything::Label)
            .field("Size", &Everything::Size)
            .field("Offset", &Everything::Offset);
        d.field("Tint", &Everything::Tint)
            .field("Turn", &Everything::Turn)
            .field("Target", &Everything::Target);
        d.field("Mark", &Everything::Mark)
            .field("Sound", &Everything::Sound)
            .field("Speeds", &Everything::Speeds);
        d.field("Targets", &Everything::Targets)
            .field("Shift", &Everything::Shift)
            .field("Shifts", &Everything::Shifts);
    }
};

// A record with a reference, a named value, a ranged number and a list, for list-of-record fields.
struct Stop {
    Handle<Object> Place;
    Gear Shift = Gear::Drive;
    float Wait = 1;
    std::vector<Handle<Marker>> Marks;
    static void describe(DescribeRecord<Stop>& d) {
        d.field("Place", &Stop::Place).field("Shift", &Stop::Shift);
        d.field("Wait", &Stop::Wait).between(0, 60).field("Marks", &Stop::Marks);
    }
};

struct Route : Component {
    std::vector<Stop> Stops;
    Stop Home;
    static void describe(Describe<Route>& d) { d.field("Stops", &Route::Stops).field("Home", &Route::Home); }
};

inline void register_fixture_types() {
    TypeRegistry::global().add<Marker>("Marker");
    TypeRegistry::global().add<Everything>("Everything");
    TypeRegistry::global().add<Route>("Route");
}

// The scene context with a content folder of its own, in frames of one physics step each.
struct SceneTest : test_support::SceneTest {
    test_support::TempDir dir{"scene-test"};
    std::filesystem::path root = dir.path();

    SceneTest() : test_support::SceneTest(test_support::k_step) {
        register_fixture_types();
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        resources().set_content_root(root);
        resources().register_procedural("clip", "Hum", [] { return std::make_unique<Clip>("Hum"); });
    }
    void write(const std::string& relative, const std::string& text) {
        test_support::write_file(root / relative, text);
    }
};

}  // namespace pf::test
