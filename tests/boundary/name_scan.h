#pragma once
// Reads C++ sources for the naming rule: a name with a capital letter in game code is one of the
// game's given names, a type or an enum value, or a macro; every other name is snake_case.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace name_scan {

// The source with its comments, string and character literals and preprocessor lines blanked out, so
// that only code is left. Line breaks stay where they were.
std::string code_only(std::string_view source);
// The source with only its comments blanked out.
std::string without_comments(std::string_view source);

// The identifiers of `code` (as code_only leaves it), in order; number literals are not identifiers.
std::vector<std::string> identifiers(std::string_view code);

// Adds the names that `code` declares as types (class, struct, union, enum, alias, template
// parameter, concept) and the values of the enums it declares.
void add_type_names(std::string_view code, std::set<std::string>& out);

// A name with a capital letter that is not in the macro style (two or more capitals, digits and
// underscores only).
bool has_capitals(std::string_view name);

// The names of `code` that have capitals and are neither in `given` nor in `types`, each once, in
// order of first use.
std::vector<std::string> stray_names(std::string_view code, const std::set<std::string>& given,
                                     const std::set<std::string>& types);

// A name that a source gives a type: a described field or method, or the name it is registered under.
struct TypeName {
    std::string type;  // as written, without its namespaces
    std::string name;
    bool operator==(const TypeName&) const = default;
};

// The field and method names in the `T::describe` definitions of `source`: `.field("name", ...)` and
// `.method("name", ...)`.
std::vector<TypeName> described_names(std::string_view source);

// The registrations `add<T>("name")` of `source`.
std::vector<TypeName> registrations(std::string_view source);

}  // namespace name_scan
