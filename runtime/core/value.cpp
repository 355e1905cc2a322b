/*
 * Reads a dynamically typed value as the type a caller wants, converting between numbers, booleans
 * and text, and otherwise giving the fallback, an empty string or null. Each reader tries its own
 * type first, so an exact match is returned unconverted.
 */
#include "platform/value.h"

#include <cstdio>

#include "platform/object.h"

namespace pf {

Value::Value(Object* v) : data(Handle<Object>(v)) {}

float Value::to_float(float fallback) const {
    if (const float* f = as<float>()) return *f;
    if (const int* i = as<int>()) return static_cast<float>(*i);
    if (const bool* b = as<bool>()) return *b ? 1.0f : 0.0f;
    return fallback;
}

int Value::to_int(int fallback) const {
    if (const int* i = as<int>()) return *i;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (const float* f = as<float>()) return static_cast<int>(*f);
    if (const bool* b = as<bool>()) return *b ? 1 : 0;
    return fallback;
}

bool Value::to_bool(bool fallback) const {
    if (const bool* b = as<bool>()) return *b;
    if (const int* i = as<int>()) return *i != 0;
    // NaN is unequal to zero, so it reads as true.
    if (const float* f = as<float>()) return *f != 0;
    return fallback;
}

std::string Value::to_string() const {
    if (const std::string* s = as<std::string>()) return *s;
    if (const int* i = as<int>()) return std::to_string(*i);
    if (const float* f = as<float>()) {
        char buf[32];
        // %g keeps six significant digits and no trailing zeros: 0.5 gives "0.5", 1234567 gives
        // "1.23457e+06".
        std::snprintf(buf, sizeof buf, "%g", *f);
        return buf;
    }
    if (const bool* b = as<bool>()) return *b ? "true" : "false";
    return {};
}

Vec3 Value::to_vec3(Vec3 fallback) const {
    if (const Vec3* v = as<Vec3>()) return *v;
    return fallback;
}

Object* Value::to_object() const {
    if (const auto* h = as<Handle<Object>>()) return h->get();
    return nullptr;
}

}  // namespace pf
