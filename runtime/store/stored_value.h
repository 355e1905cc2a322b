#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace pf {

// One saved value; the alternative held is the key's type.
using StoredValue = std::variant<std::int32_t, std::string>;

// std::less<> lets lookups take a string_view without building a std::string.
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

}  // namespace pf
