#pragma once
// A loosely typed value: what reflection reads and writes, what calls by name carry, and what tween
// parameters hold.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace pf {

class Object;
class Component;
class Asset;

struct Value {
    using List = std::vector<Value>;
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, Quat,
                                 Handle<Object>, Handle<Component>, Handle<Asset>, List>;
    Storage data;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(int v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(static_cast<float>(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(std::string_view v) : data(std::string(v)) {}
    Value(Vec2 v) : data(v) {}
    Value(Vec3 v) : data(v) {}
    Value(Color v) : data(v) {}
    Value(Quat v) : data(v) {}
    Value(Object* v);
    Value(Handle<Object> v) : data(std::move(v)) {}
    Value(Handle<Component> v) : data(std::move(v)) {}
    Value(Handle<Asset> v) : data(std::move(v)) {}
    Value(List v) : data(std::move(v)) {}

    bool empty() const { return std::holds_alternative<std::monostate>(data); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(data);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }

    // Lenient reads: numbers convert among bool, int and float; anything else gives the fallback.
    float to_float(float fallback = 0) const;
    int to_int(int fallback = 0) const;
    bool to_bool(bool fallback = false) const;
    std::string to_string() const;
    Vec3 to_vec3(Vec3 fallback = {}) const;
    Object* to_object() const;
};

}  // namespace pf
