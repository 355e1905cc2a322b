#pragma once
// Reflection of component types: each type describes its fields and its callable methods once; the
// scene loader, the state dump, instancing and calls by name all read that one description.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace pf {

class Component;
class Object;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Quat,
    Object,
    Component,
    Asset,
    Enum,
    Record
};
const char* field_kind_name(FieldKind kind);

// One value of an enum and the name scene data and the state dump give it. An enum that a described
// field uses lists the names of all its values in a function beside it, found by argument-dependent
// lookup:
//
//   enum class Axis { X, Y, Z };
//   constexpr std::array<EnumName<Axis>, 3> enum_names(Axis) { return {{{Axis::X, "X"}, ...}}; }
template <class E>
struct EnumName {
    E value;
    const char* name;
};

struct EnumValueName {
    int value;
    std::string name;
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool is_array = false;
    // For component references: the C++ type the target must have; for asset references: its kind.
    std::type_index ref_component = typeid(void);
    std::string ref_asset_kind;
    std::function<Value(const Component&)> get;
    // Returns false, leaving the field unchanged, when the value does not fit the field.
    std::function<bool(Component&, const Value&)> set;
    // For component references: the referenced type's component on an object, or null.
    std::function<Component*(Object&)> find_component;
    // For enum fields: every value with its name, in the order the enum lists them.
    std::vector<EnumValueName> value_names;
    // For record fields: the record's own fields (without `get` and `set`), in the order the record
    // described them. A record's value is a list of its fields' values in that order, and
    // `record_default` is that list for a record made with no arguments.
    std::vector<FieldDesc> record_fields;
    Value record_default;

    // For enum fields: the name of `value` (null when it has none), the value named `value_name`.
    const char* name_of(int value) const;
    std::optional<int> value_named(std::string_view value_name) const;
    // "None, Box, Sphere" for error messages.
    std::string names_listed() const;
    // The values scene data may give a number field (each component of a vector field).
    double minimum = -1e300;
    double maximum = 1e300;
    bool positive = false;  // above 0 as well

    // What is wrong with `v` for this field's range, or empty when it is within.
    std::string range_error(const Value& v) const;
};

struct MethodDesc {
    std::string name;
    int arity = 0;  // 0 or 1
    std::function<void(Component&, const Value&)> call;
};

// The lifecycle phases a type takes part in, as bits of `TypeInfo::phases`; a type is only put on the
// per-phase lists it overrides.
constexpr uint32_t k_phase_fixed_update = 1;
constexpr uint32_t k_phase_update = 2;
constexpr uint32_t k_phase_late_update = 4;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    uint32_t phases = 0;

    const FieldDesc* field(std::string_view field_name) const;
    const MethodDesc* method(std::string_view method_name) const;
};

// Component types by name and by C++ type. Types are added by explicit registration functions, one per
// folder; a type used before it was registered is added under its C++ name.
class TypeRegistry {
public:
    static TypeRegistry& global();

    template <class T>
    const TypeInfo& add(std::string name);
    template <class T>
    const TypeInfo& get();

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    TypeInfo* find_mutable(std::type_index type);
    TypeInfo& rename(TypeInfo& info, std::string name);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

template <class T>
const TypeInfo& type_info_of() {
    return TypeRegistry::global().get<T>();
}

// Builder handed to a component type's `static void describe(Describe<T>&)`.
template <class T>
class Describe;

}  // namespace pf
