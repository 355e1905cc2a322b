/*
 * Turns the named arguments of a scene's build entry into a checked Recipe. read_recipe refuses
 * unknown keys, resets the recipe to its defaults, then runs one small reader per field and
 * returns the first complaint. The readers share one convention: a missing key is no error and a
 * wrong value gives a message naming the field. A last check limits the features counted together,
 * which no single reader can see.
 */
#include "content/levels/level_recipe.h"

#include <cmath>
#include <cstdio>

namespace game::levels {

using pf::Value;

namespace {

// Must stay in step with the readers called in read_recipe: a field that is read but not listed
// here would be refused as unknown, and one listed but not read would be accepted and ignored.
const char* const k_keys[] = {"seed", "length",    "stations", "savepoints", "curves",  "crests",
                              "dips", "junctions", "trains",   "passengers", "scenery", "style"};

// %g drops trailing zeros, so a limit shows as 0.5 or 4000 in a message, where std::to_string
// would give 0.500000.
std::string text(double d) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", d);
    return out;
}

bool is_number(const Value& v) { return v.is<int>() || v.is<float>(); }

// Each reader returns what is wrong with the value of `key`, or empty.
std::string whole(const pf::scene::BuildArgs& args, const char* key, int low, int high, int& out) {
    auto it = args.find(key);
    // Leaves `out` as it was, so the default set by read_recipe stands.
    if (it == args.end()) return {};
    const Value& v = it->second;
    // A float without a fraction also counts: 3.0 passes, 2.5 does not.
    bool whole_number = v.is<int>() || (v.is<float>() && std::floor(v.to_float()) == v.to_float());
    if (!whole_number || v.to_float() < low || v.to_float() > high)
        return "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high);
    out = v.to_int();
    return {};
}

std::string number(const pf::scene::BuildArgs& args, const char* key, float low, float high, float& out) {
    auto it = args.find(key);
    if (it == args.end()) return {};
    const Value& v = it->second;
    // Asking for "not inside the range" rather than "below or above" also refuses NaN, for which
    // both comparisons are false.
    if (!is_number(v) || !(v.to_float() >= low && v.to_float() <= high))
        return "\"" + std::string(key) + "\" must be a number from " + text(low) + " to " + text(high);
    out = v.to_float();
    return {};
}

std::string numbers(const pf::scene::BuildArgs& args, const char* key, float low, float high,
                    std::vector<float>& out) {
    out.clear();
    auto it = args.find(key);
    if (it == args.end()) return {};
    // Null when the value is not a list, so a bare number such as 60 is refused; it has to be
    // written [60].
    const auto* list = it->second.as<Value::List>();
    const std::string wanted =
        "\"" + std::string(key) + "\" must be a list of numbers from " + text(low) + " to " + text(high);
    if (!list) return wanted;
    for (size_t i = 0; i < list->size(); ++i) {
        const Value& v = (*list)[i];
        // Messages count entries from 1. Entries before the bad one are already in `out` by then.
        if (!is_number(v) || !(v.to_float() >= low && v.to_float() <= high))
            return wanted + " (entry " + std::to_string(i + 1) + " is not)";
        out.push_back(v.to_float());
    }
    return {};
}

std::string junctions(const pf::scene::BuildArgs& args, std::vector<JunctionRecipe>& out) {
    out.clear();
    auto it = args.find("junctions");
    if (it == args.end()) return {};
    const auto* list = it->second.as<Value::List>();
    const std::string wanted =
        "\"junctions\" must be a list of [way, end] with way \"Switch\" or \"Stay\" and end \"obstacle\" or "
        "\"siding\"";
    if (!list) return wanted;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto* pair = (*list)[i].as<Value::List>();
        const std::string entry = " (entry " + std::to_string(i + 1) + " is not)";
        // The size is tested before the elements are touched, so a short pair is never indexed
        // past its end.
        if (!pair || pair->size() != 2 || !(*pair)[0].is<std::string>() || !(*pair)[1].is<std::string>())
            return wanted + entry;
        JunctionRecipe j;
        const std::string way = (*pair)[0].to_string(), end = (*pair)[1].to_string();
        if (way == "Switch")
            j.take = Way::Switch;
        else if (way == "Stay")
            j.take = Way::Stay;
        else
            return wanted + entry;
        if (end == "obstacle")
            j.end = Deadend::Obstacle;
        else if (end == "siding")
            j.end = Deadend::Siding;
        else
            return wanted + entry;
        out.push_back(j);
    }
    return {};
}

std::string style(const pf::scene::BuildArgs& args, Style& out) {
    auto it = args.find("style");
    if (it == args.end()) return {};
    // A value that is not a string becomes an empty word, which matches no style and ends in the
    // same message.
    const std::string word = it->second.is<std::string>() ? it->second.to_string() : "";
    const std::pair<const char*, Style> styles[] = {
        {"park", Style::Park}, {"desert", Style::Desert}, {"snow", Style::Snow}, {"city", Style::City}};
    for (auto [name, s] : styles)
        if (word == name) return out = s, std::string();
    return "\"style\" must be \"park\", \"desert\", \"snow\" or \"city\"";
}

}  // namespace

// After an unknown key `out` is untouched; after any later error it may be partly filled, so use
// it only when the result is empty.
std::string read_recipe(const pf::scene::BuildArgs& args, Recipe& out) {
    for (const auto& [key, value] : args) {
        bool known = false;
        for (const char* k : k_keys) known = known || key == k;
        if (!known) return "\"" + key + "\" is not a recipe field";
    }
    out = Recipe{};
    // The braced list runs every reader, in this order, before the loop looks at the first result;
    // with several bad fields the earliest in the list is reported.
    for (std::string why : {whole(args, "seed", 0, 1000000000, out.seed),
                            number(args, "length", k_min_length, k_max_length, out.length),
                            whole(args, "stations", 1, k_max_stations, out.stations),
                            whole(args, "savepoints", 0, k_max_savepoints, out.savepoints),
                            numbers(args, "curves", k_min_radius, k_max_radius, out.curves),
                            numbers(args, "crests", 1, k_max_crest, out.crests),
                            numbers(args, "dips", 0.5f, k_max_dip, out.dips), junctions(args, out.junctions),
                            whole(args, "trains", 0, k_max_features, out.trains),
                            whole(args, "passengers", 0, k_max_passengers, out.passengers),
                            number(args, "scenery", 0, k_max_scenery, out.scenery), style(args, out.style)})
        if (!why.empty()) return why;
    // `trains` has passed its 0 to 24 check here, so the cast cannot wrap a negative. The list
    // readers set no limit on length; this sum does: 20 curves and 5 trains make 25 and are
    // refused.
    const size_t features =
        out.curves.size() + out.crests.size() + out.dips.size() + out.junctions.size() + size_t(out.trains);
    if (features > static_cast<size_t>(k_max_features))
        return "a level has at most " + std::to_string(k_max_features) +
               " curves, crests, dips, junctions and trains together, not " + std::to_string(features);
    return {};
}

}  // namespace game::levels
