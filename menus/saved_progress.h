#pragma once
// Saved progress as the game keeps it in the store (platform/store.h): the names of its keys, the
// values a new store starts with, the coins, and the strings of '0' and '1' that mark which coasters
// and themes are open.
//
// Integers are 32-bit signed and wrap like the store's own type: nothing here caps or floors a total.
// A flag string holds one character per item, item 0 first; an item is set when its character is '1'.
// "Engineunolcked1" has 15 coaster flags, "Themeunlocked" 4 theme flags (index 0 is theme 1).

#include <cstdint>
#include <string>
#include <string_view>

namespace pf {
class Store;
}

namespace game {

// Keys written at start-up, not by the first-run initialisation.
inline constexpr std::string_view k_session_count_key = "SessionCount";
inline constexpr std::string_view k_welcome_gift_key = "IsGotWelcomeGift";
inline constexpr std::string_view k_full_screen_key = "EnableFullScreen";
// Whether the ride readout shows on the HUD: 1 on, absent or anything else off. Only the settings
// page's switch writes it.
inline constexpr std::string_view k_ride_readout_key = "ShowRideReadout";

// `stored` + `amount` as the store's 32-bit signed integers add: past the top it wraps to the bottom.
std::int32_t add_wrapping(std::int32_t stored, std::int32_t amount);
// "key" := stored value + amount (an absent key counts 0).
void add_to_stored(pf::Store& store, std::string_view key, std::int32_t amount);

// The flag strings. A missing key or an index past the end of the string reads as not set.
bool flag_is_set(const pf::Store& store, std::string_view key, int index);
// Character `index` becomes '1'; the rest of the string and its length stay as they are. An index
// past the end of the string changes nothing.
void set_flag(pf::Store& store, std::string_view key, int index);
int count_flags(const pf::Store& store, std::string_view key);

}  // namespace game
