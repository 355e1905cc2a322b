/*
 * Reads and changes saved integers and flag strings for the menu pages. Each call goes straight to
 * the store it is given and nothing is cached between calls.
 */
#include "menus/saved_progress.h"

#include <algorithm>

#include "platform/store.h"

namespace game {

std::int32_t add_wrapping(std::int32_t stored, std::int32_t amount) {
    // Unsigned addition wraps by definition; the conversion back keeps the two's-complement bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) + static_cast<std::uint32_t>(amount));
}

void add_to_stored(pf::Store& store, std::string_view key, std::int32_t amount) {
    store.set_int(key, add_wrapping(store.get_int(key), amount));
}

bool flag_is_set(const pf::Store& store, std::string_view key, int index) {
    std::string flags = store.get_string(key);
    // With "1010", index 2 is set, while 1 and 4 are not.
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[index] == '1';
}

void set_flag(pf::Store& store, std::string_view key, int index) {
    std::string flags = store.get_string(key);
    // The string never grows here, so its full length must have been stored beforehand.
    if (index < 0 || index >= static_cast<int>(flags.size())) return;
    flags[index] = '1';
    store.set_string(key, flags);
}

int count_flags(const pf::Store& store, std::string_view key) {
    std::string flags = store.get_string(key);
    return static_cast<int>(std::count(flags.begin(), flags.end(), '1'));
}

}  // namespace game
