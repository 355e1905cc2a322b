/*
 * Converts both ways between JSON and the Value that a reflected field holds. Reading is strict or
 * loose: the strict path is told which kind a field wants and refuses other shapes, while the
 * loose path has no field to go by and lets the JSON type choose. Both report a mismatch through
 * an error string and an empty optional, and leave it to the caller to add which file and object
 * it came from. Writing goes from a field down to its elements, and falls back to the stored type
 * alone when a value does not match the field's description.
 */
#include "runtime/scene/json_value.h"

#include <cmath>

#include "platform/asset.h"
#include "platform/object.h"
#include "runtime/scene/json_file.h"

namespace pf {

namespace {

using nlohmann::json;

// Between `min_count` and `max_count` numbers that each fit a float, into `out`.
bool numbers(const json& j, size_t min_count, size_t max_count, float* out) {
    // The upper bound protects `out`, which the caller sizes: the loop writes one float for each
    // element of the list. On a failure the elements before the bad one are already written, so a
    // caller must not use `out` then.
    if (!j.is_array() || j.size() < min_count || j.size() > max_count) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!json_to_float(j[i], out[i])) return false;
    return true;
}

// The texts complete "expected ..., got ...". Kinds without a case of their own share the last
// one.
const char* expected(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number from -2147483648 to 2147483647";
        case FieldKind::Float:
            return "a number (finite, within a float's range)";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec2:
            return "a list of 2 numbers (each within a float's range)";
        case FieldKind::Vec3:
            return "a list of 3 numbers (each within a float's range)";
        case FieldKind::Color:
            return "a list of 3 or 4 numbers (each within a float's range)";
        case FieldKind::Quat:
            return "a list of 4 numbers (each within a float's range)";
        case FieldKind::Enum:
            return "a value name";
        default:
            return "a name or null";
    }
}

}  // namespace

// Record is not among these kinds although its fields may hold references, so a caller that must
// put references off has to test for it as well, as the scene reader does.
bool is_reference_kind(FieldKind kind) {
    return kind == FieldKind::Object || kind == FieldKind::Component || kind == FieldKind::Asset;
}

std::string describe_json(const json& j) {
    std::string text = dump_json(j);
    // A text of 41 bytes or more is cut to 37 plus three dots, so a message quotes at most 40
    // bytes however large the list or object is.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(j.type_name()) + " " + text;
}

std::optional<Value> plain_value_from_json(FieldKind kind, const json& j, std::string& error) {
    // The fourth number starts at 1 so that a colour given as three numbers is opaque: [1, 0, 0]
    // becomes {1, 0, 0, 1}. The other cases overwrite every element they use.
    float n[4] = {0, 0, 0, 1};
    int whole = 0;
    switch (kind) {
        case FieldKind::Bool:
            // No case converts between types: 1 is refused for a bool, and "5" for an int. A
            // failed test breaks out of the switch to the shared message at the end.
            if (j.is_boolean()) return Value(j.get<bool>());
            break;
        case FieldKind::Int:
            if (json_to_int(j, whole)) return Value(whole);
            break;
        case FieldKind::Float:
            if (json_to_float(j, n[0])) return Value(n[0]);
            break;
        case FieldKind::String:
            if (j.is_string()) return Value(j.get<std::string>());
            break;
        case FieldKind::Vec2:
            if (numbers(j, 2, 2, n)) return Value(Vec2{n[0], n[1]});
            break;
        case FieldKind::Vec3:
            if (numbers(j, 3, 3, n)) return Value(Vec3{n[0], n[1], n[2]});
            break;
        case FieldKind::Color:
            if (numbers(j, 3, 4, n)) return Value(Color{n[0], n[1], n[2], n[3]});
            break;
        case FieldKind::Quat:
            if (numbers(j, 4, 4, n)) {
                Quat q{n[0], n[1], n[2], n[3]};
                // The sum is worked out in floats on purpose, to see whether it overflows there.
                // For [1e20, 0, 0, 0] the square is 1e40, past the float limit of about 3.4e38, so
                // the sum is infinite and the double path below gives {1, 0, 0, 0}.
                if (std::isfinite(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w))
                    return Value(q.normalized());
                // Components so large that their squares overflow a float are scaled down first.
                double len = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2] +
                                       double(n[3]) * n[3]);
                // The length cannot be zero here, since this point is reached only when the float
                // sum was not finite, and four squares of floats are far within a double's range.
                return Value(
                    Quat{float(n[0] / len), float(n[1] / len), float(n[2] / len), float(n[3] / len)});
            }
            break;
        default:
            break;
    }
    // A bool field given 5 reports "expected true or false, got number 5".
    error = std::string("expected ") + expected(kind) + ", got " + describe_json(j);
    return std::nullopt;
}

std::optional<Value> plain_value_from_json(const FieldDesc& field, const json& j, std::string& error) {
    // Only an enum needs the field itself, because the kind alone does not know the names. A
    // number is refused for an enum, even one equal to a named value.
    if (field.kind != FieldKind::Enum) return plain_value_from_json(field.kind, j, error);
    if (j.is_string())
        if (std::optional<int> value = field.value_named(j.get<std::string>())) return Value(*value);
    error = (j.is_string() ? "unknown name '" + j.get<std::string>() + "'"
                           : "expected a name, got " + describe_json(j)) +
            "; the names are " + field.names_listed();
    return std::nullopt;
}

std::optional<Value> loose_value_from_json(const json& j, std::string& error) {
    if (j.is_boolean()) return Value(j.get<bool>());
    // Tested before is_number(), which is true for whole numbers too. So 3 becomes an int and 3.0
    // a float, and a whole number beyond 32 bits is an error instead of turning into a rounded
    // float.
    if (j.is_number_integer()) {
        int whole = 0;
        if (json_to_int(j, whole)) return Value(whole);
        error = "whole number " + dump_json(j) + " does not fit in 32 bits";
        return std::nullopt;
    }
    if (j.is_number()) {
        float f = 0;
        if (json_to_float(j, f)) return Value(f);
        error = "number " + dump_json(j) + " is outside a float's range";
        return std::nullopt;
    }
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        Value::List list;
        list.reserve(j.size());
        for (const json& e : j) {
            // One bad element abandons the whole value; the inner call has already set `error`.
            auto v = loose_value_from_json(e, error);
            if (!v) return std::nullopt;
            list.push_back(std::move(*v));
        }
        return Value(std::move(list));
    }
    if (j.is_object()) {
        // {"a": 1, "b": [2]} becomes [["a", 1], ["b", [2]]]. The pairs come in key order, not in
        // the order of the file, because nlohmann::json keeps its objects sorted.
        Value::List pairs;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto v = loose_value_from_json(it.value(), error);
            if (!v) return std::nullopt;
            pairs.push_back(Value(Value::List{Value(it.key()), std::move(*v)}));
        }
        return Value(std::move(pairs));
    }
    // For parsed text only null is left by now. It gives an empty Value, which is a success and
    // not the same as the empty optional of a failure.
    return Value();
}

// A component is written as the path of the object that carries it, which is also how a scene file
// names one. A handle that tests false becomes null, so it is checked before it is followed.
json value_to_json(const Value& v) {
    return std::visit(
        [](const auto& x) -> json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                               std::is_same_v<T, float> || std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, Vec2>)
                return json::array({x.x, x.y});
            else if constexpr (std::is_same_v<T, Vec3>)
                return json::array({x.x, x.y, x.z});
            else if constexpr (std::is_same_v<T, Color>)
                return json::array({x.r, x.g, x.b, x.a});
            else if constexpr (std::is_same_v<T, Quat>)
                return json::array({x.x, x.y, x.z, x.w});
            else if constexpr (std::is_same_v<T, Handle<Object>>)
                return x ? json(x->path()) : json(nullptr);
            else if constexpr (std::is_same_v<T, Handle<Component>>)
                return x ? json(x->object().path()) : json(nullptr);
            else if constexpr (std::is_same_v<T, Handle<Asset>>)
                return x ? json(x->name()) : json(nullptr);
            else {
                // This branch takes whichever alternative is not named above and walks it as a
                // list of Values, so a new type in Value that is not such a list needs a branch of
                // its own.
                json list = json::array();
                for (const Value& e : x) list.push_back(value_to_json(e));
                return list;
            }
        },
        v.data);
}

namespace {

// One element of a field: enum values by their names, records as objects of their fields.
json element_to_json(const FieldDesc& field, const Value& e) {
    if (field.kind == FieldKind::Enum) {
        // A number that has no name in the enum is written as the number, so it still shows in the
        // dump.
        const int* value = e.as<int>();
        const char* name = value ? field.name_of(*value) : nullptr;
        return name ? json(name) : value_to_json(e);
    }
    if (field.kind == FieldKind::Record) {
        const auto* values = e.as<Value::List>();
        // Values and field descriptions are paired by index, so a list of another length cannot be
        // given names and is written as a plain list.
        if (!values || values->size() != field.record_fields.size()) return value_to_json(e);
        json record = json::object();
        for (size_t i = 0; i < values->size(); ++i)
            record[field.record_fields[i].name] = field_value_to_json(field.record_fields[i], (*values)[i]);
        return record;
    }
    return value_to_json(e);
}

}  // namespace

json field_value_to_json(const FieldDesc& field, const Value& v) {
    if (!field.is_array) return element_to_json(field, v);
    json list = json::array();
    // An array field whose value is not a list is written as an empty list, so the output for such
    // a field is a list in every case.
    if (const auto* items = v.as<Value::List>())
        for (const Value& e : *items) list.push_back(element_to_json(field, e));
    return list;
}

}  // namespace pf
