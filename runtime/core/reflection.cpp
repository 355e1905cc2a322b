/*
 * Describes types at run time: finds them by name or C++ type, finds their fields and methods,
 * translates enum values and checks numbers against a field's limits. The registry owns every
 * TypeInfo and indexes it twice with plain pointers, which stay valid as its list grows because
 * each TypeInfo is allocated on its own. Lookups that find nothing return null or an empty
 * optional, whereas range_error returns an empty text for a value that passes.
 */
#include "platform/reflection.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/describe.h"

namespace pf {

const char* field_kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::String:
            return "string";
        case FieldKind::Vec2:
            return "vec2";
        case FieldKind::Vec3:
            return "vec3";
        case FieldKind::Color:
            return "color";
        case FieldKind::Quat:
            return "quat";
        case FieldKind::Object:
            return "object";
        case FieldKind::Component:
            return "component";
        case FieldKind::Asset:
            return "asset";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Record:
            return "record";
    }
    // Serves values that match no case. Without a default, a compiler can warn about a kind left
    // out of the switch.
    return "?";
}

std::string demangled_type_name(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    // The demangler allocates with malloc, so the text is released with free, after it has been
    // copied. On failure the mangled name is used.
    std::free(raw);
    return name;
}

// The pointer belongs to the entry in value_names and lasts only as long as that entry. Where two
// names share a value, the first listed wins.
const char* FieldDesc::name_of(int value) const {
    for (const EnumValueName& n : value_names)
        if (n.value == value) return n.name.c_str();
    return nullptr;
}

std::optional<int> FieldDesc::value_named(std::string_view value_name) const {
    for (const EnumValueName& n : value_names)
        if (n.name == value_name) return n.value;
    return std::nullopt;
}

std::string FieldDesc::names_listed() const {
    std::string out;
    for (const EnumValueName& n : value_names) out += (out.empty() ? "" : ", ") + n.name;
    return out;
}

namespace {

// The numbers a value holds: itself, the components of a vector, or those of each list element.
void numbers_of(const Value& v, std::vector<double>& out) {
    // A value of a kind not tested for here, such as a string, adds no numbers, so range_error
    // lets it pass.
    if (const auto* i = v.as<int>()) out.push_back(*i);
    if (const auto* f = v.as<float>()) out.push_back(*f);
    if (const auto* v2 = v.as<Vec2>()) out.insert(out.end(), {v2->x, v2->y});
    if (const auto* v3 = v.as<Vec3>()) out.insert(out.end(), {v3->x, v3->y, v3->z});
    if (const auto* list = v.as<Value::List>())
        for (const Value& e : *list) numbers_of(e, out);
}

std::string number_text(double d) {
    char text[32];
    // Whole numbers are printed without an exponent, 3 as "3" and 100000000 in full, while 0.25
    // goes through %g. The limit of 1e15 keeps the text well within the buffer.
    std::snprintf(text, sizeof text, d == std::floor(d) && std::abs(d) < 1e15 ? "%.0f" : "%g", d);
    return text;
}

}  // namespace

std::string FieldDesc::range_error(const Value& v) const {
    // Bounds this far out count as no limit at all, which saves collecting the numbers.
    if (!positive && minimum <= -1e300 && maximum >= 1e300) return {};
    std::vector<double> numbers;
    numbers_of(v, numbers);
    for (double d : numbers) {
        // Written as a negation so that NaN is refused too. Only the first offender is named: (1,
        // -2, -3) gives "must be above 0, not -2".
        if (positive && !(d > 0)) return "must be above 0, not " + number_text(d);
        if (d < minimum || d > maximum)
            return "must be from " + number_text(minimum) + " to " + number_text(maximum) + ", not " +
                   number_text(d);
    }
    return {};
}

// The result points into the vector, so adding fields later may invalidate it.
const FieldDesc* TypeInfo::field(std::string_view field_name) const {
    for (const FieldDesc& f : fields)
        if (f.name == field_name) return &f;
    return nullptr;
}

const MethodDesc* TypeInfo::method(std::string_view method_name) const {
    for (const MethodDesc& m : methods)
        if (m.name == method_name) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // Taken before the move below, which leaves `info` empty. If a name or type is inserted twice,
    // the index leads to the later one, while both remain owned.
    TypeInfo& ref = *info;
    by_type_[ref.type] = &ref;
    by_name_[ref.name] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

TypeInfo* TypeRegistry::find_mutable(std::type_index type) {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::rename(TypeInfo& info, std::string name) {
    if (info.name == name) return info;
    // The old entry has to go while info.name still holds its key.
    by_name_.erase(info.name);
    info.name = std::move(name);
    by_name_[info.name] = &info;
    return info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace pf
