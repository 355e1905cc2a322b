#pragma once
// Conversions between JSON and reflected field values.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/reflection.h"

namespace pf {

// A plain (non-reference) field value from JSON; on a mismatch, `error` says what was expected.
std::optional<Value> plain_value_from_json(FieldKind kind, const nlohmann::json& j, std::string& error);
// One element of a plain field: as above, and for an enum field the value named by a string.
std::optional<Value> plain_value_from_json(const FieldDesc& field, const nlohmann::json& j,
                                           std::string& error);
// One element of a field of this kind: true for object, component and asset references.
bool is_reference_kind(FieldKind kind);
// "a number", "a list of 3 numbers", ... for error messages.
std::string describe_json(const nlohmann::json& j);
// Builder arguments: nested objects become lists of [key, value] pairs. Nothing, with `error` set,
// when a number does not fit an int or a float.
std::optional<Value> loose_value_from_json(const nlohmann::json& j, std::string& error);
// A value as the dump writes it: references as paths and names.
nlohmann::json value_to_json(const Value& v);
// A field's value as the dump writes it: as above, enum values by their names and records as
// objects of their fields.
nlohmann::json field_value_to_json(const FieldDesc& field, const Value& v);

}  // namespace pf
