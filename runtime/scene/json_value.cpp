#include "runtime/scene/json_value.h"

#include "platform/asset.h"
#include "platform/object.h"

namespace pf {

namespace {

using nlohmann::json;

bool numbers(const json& j, size_t min_count, size_t max_count) {
    if (!j.is_array() || j.size() < min_count || j.size() > max_count) return false;
    for (const json& e : j)
        if (!e.is_number()) return false;
    return true;
}

float num(const json& j, size_t i, float fallback = 0) { return i < j.size() ? j[i].get<float>() : fallback; }

const char* expected(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec2:
            return "a list of 2 numbers";
        case FieldKind::Vec3:
            return "a list of 3 numbers";
        case FieldKind::Color:
            return "a list of 3 or 4 numbers";
        case FieldKind::Quat:
            return "a list of 4 numbers";
        case FieldKind::Enum:
            return "a value name";
        default:
            return "a name or null";
    }
}

}  // namespace

bool is_reference_kind(FieldKind kind) {
    return kind == FieldKind::Object || kind == FieldKind::Component || kind == FieldKind::Asset;
}

std::string describe_json(const json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(j.type_name()) + " " + text;
}

std::optional<Value> plain_value_from_json(FieldKind kind, const json& j, std::string& error) {
    switch (kind) {
        case FieldKind::Bool:
            if (j.is_boolean()) return Value(j.get<bool>());
            break;
        case FieldKind::Int:
            if (j.is_number_integer()) return Value(j.get<int>());
            break;
        case FieldKind::Float:
            if (j.is_number()) return Value(j.get<float>());
            break;
        case FieldKind::String:
            if (j.is_string()) return Value(j.get<std::string>());
            break;
        case FieldKind::Vec2:
            if (numbers(j, 2, 2)) return Value(Vec2{num(j, 0), num(j, 1)});
            break;
        case FieldKind::Vec3:
            if (numbers(j, 3, 3)) return Value(Vec3{num(j, 0), num(j, 1), num(j, 2)});
            break;
        case FieldKind::Color:
            if (numbers(j, 3, 4)) return Value(Color{num(j, 0), num(j, 1), num(j, 2), num(j, 3, 1)});
            break;
        case FieldKind::Quat:
            if (numbers(j, 4, 4)) return Value(Quat{num(j, 0), num(j, 1), num(j, 2), num(j, 3)}.normalized());
            break;
        default:
            break;
    }
    error = std::string("expected ") + expected(kind) + ", got " + describe_json(j);
    return std::nullopt;
}

std::optional<Value> plain_value_from_json(const FieldDesc& field, const json& j, std::string& error) {
    if (field.kind != FieldKind::Enum) return plain_value_from_json(field.kind, j, error);
    if (j.is_string())
        if (std::optional<int> value = field.value_named(j.get<std::string>())) return Value(*value);
    error = (j.is_string() ? "unknown name '" + j.get<std::string>() + "'"
                           : "expected a name, got " + describe_json(j)) +
            "; the names are " + field.names_listed();
    return std::nullopt;
}

Value loose_value_from_json(const json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<float>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        Value::List list;
        for (const json& e : j) list.push_back(loose_value_from_json(e));
        return Value(std::move(list));
    }
    if (j.is_object()) {
        Value::List pairs;
        for (auto it = j.begin(); it != j.end(); ++it)
            pairs.push_back(Value(Value::List{Value(it.key()), loose_value_from_json(it.value())}));
        return Value(std::move(pairs));
    }
    return Value();
}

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
                json list = json::array();
                for (const Value& e : x) list.push_back(value_to_json(e));
                return list;
            }
        },
        v.data);
}

json field_value_to_json(const FieldDesc& field, const Value& v) {
    if (field.kind != FieldKind::Enum) return value_to_json(v);
    auto named = [&field](const Value& e) -> json {
        const int* value = e.as<int>();
        const char* name = value ? field.name_of(*value) : nullptr;
        return name ? json(name) : value_to_json(e);
    };
    if (!field.is_array) return named(v);
    json list = json::array();
    if (const auto* items = v.as<Value::List>())
        for (const Value& e : *items) list.push_back(named(e));
    return list;
}

}  // namespace pf
