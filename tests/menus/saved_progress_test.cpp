// Saved progress: the first-run values of every key, the widening of the older coaster string, the
// coin account's plain 32-bit arithmetic and the flag strings.

#include "menus/saved_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <variant>

#include "menus/levelselectionpage.h"
#include "menus/menupage.h"
#include "menus/themeselection.h"
#include "menus/upgradepage.h"
#include "platform/store.h"
#include "tests/support/scene_context.h"

namespace {

using Stored = std::variant<int, std::string>;

// The context starts every test with an empty store in memory; a case that needs another empty one
// installs it.
class SavedProgress : public test_support::SceneTest {
protected:
    // Looks the store up on each call and keeps no reference, because the table tests below
    // install a new store for every case.
    pf::Store& store() { return pf::saved_progress(); }

    // The alternative held by the variant picks the setter, so a case table decides both the value
    // and the stored type of a key.
    void put(const std::string& key, const Stored& value) {
        if (auto* i = std::get_if<int>(&value))
            store().set_int(key, *i);
        else
            store().set_string(key, std::get<std::string>(value));
    }
    // The key holds exactly this value and this type.
    void expect_stored(const std::string& key, const Stored& value) {
        // ASSERT leaves this helper and not the calling test: a missing key skips its own type and
        // value checks, and the caller's loop goes on to the next key.
        ASSERT_TRUE(store().has_key(key)) << key;
        // get_if yields null when the variant holds a string, which sends text values to the else
        // branch.
        if (auto* i = std::get_if<int>(&value)) {
            // The type is checked apart from the value, so a number written as text fails here
            // even if it would read back equal.
            EXPECT_FALSE(store().is_string(key)) << key;
            EXPECT_EQ(store().get_int(key), *i) << key;
        } else {
            EXPECT_TRUE(store().is_string(key)) << key;
            EXPECT_EQ(store().get_string(key), std::get<std::string>(value)) << key;
        }
    }
};

// Fifteen flag characters, one per coaster, with the first coaster open.
const std::string k_one_coaster = "100000000000000";

// Relies on the empty store the fixture starts with; a key left over from elsewhere would hide a
// missing write or spoil the count at the end.
TEST_F(SavedProgress, TheFirstRunWritesEveryKeyWithItsTypeAndValue) {
    Upgradepage::Initializedata();
    const std::pair<std::string, Stored> expected[] = {
        {"Engineunolcked1", k_one_coaster},
        {"Engineunolckednew1", std::string("10000")},
        {"Totalcash", 50000},
        {"Collectedstars", 0},
        {"Sharepopuplevel4", std::string("false")},
        {"Sharepopuplevel12", std::string("false")},
        {"Sharepopuplevel20", std::string("false")},
        {"Themeunlocked", std::string("1000")},
        {"Levelsunlocked1", 1},
        {"Theme2levelsunlocked", 1},
        {"Theme3levelsunlocked", 1},
        {"Theme4levelsunlocked", 1},
        {"IsHandanimshown", std::string("false")},
    };
    for (const auto& [key, value] : expected) expect_stored(key, value);
    // The loop finds missing or wrong keys and this size finds surplus ones; together they make
    // the table an exact list of the store's thirteen keys.
    EXPECT_EQ(store().keys().size(), std::size(expected)) << "no other key is written";
}

// A store that already holds some keys is completed; what it holds is never overwritten, and the
// older five-coaster string gains ten locked coasters exactly once.
TEST_F(SavedProgress, InitialisationCompletesAStoreWithoutOverwritingIt) {
    struct Case {
        const char* name;
        // Put into an empty store before the initialisation runs. Engineunolckednew1 is the marker
        // for widening: if it is absent, an existing "11000" gains ten zeros, and if it is present
        // with whatever text, the coaster string keeps its length.
        std::vector<std::pair<std::string, Stored>> before;
        // Lists the keys a case cares about, not the whole store; the key count in the loop covers
        // the rest.
        std::vector<std::pair<std::string, Stored>> after;
    } cases[] = {
        {"older five-coaster string",
         {{"Engineunolcked1", std::string("11000")}},
         {{"Engineunolcked1", std::string("110000000000000")}, {"Engineunolckednew1", std::string("10000")}}},
        {"already widened",
         {{"Engineunolcked1", std::string("101000000000001")}, {"Engineunolckednew1", std::string("10000")}},
         {{"Engineunolcked1", std::string("101000000000001")}}},
        {"the marker alone keeps the coasters unwidened",
         {{"Engineunolckednew1", std::string("anything")}},
         {{"Engineunolcked1", std::string("10000")}, {"Engineunolckednew1", std::string("anything")}}},
        {"progress made",
         {{"Totalcash", 123},
          {"Collectedstars", 40},
          {"Levelsunlocked1", 26},
          {"Themeunlocked", std::string("1100")}},
         {{"Totalcash", 123},
          {"Collectedstars", 40},
          {"Levelsunlocked1", 26},
          {"Themeunlocked", std::string("1100")},
          {"Theme2levelsunlocked", 1}}},
        {"shown share offers",
         {{"Sharepopuplevel4", std::string("True")}, {"IsHandanimshown", std::string("true")}},
         {{"Sharepopuplevel4", std::string("True")},
          {"Sharepopuplevel12", std::string("false")},
          {"IsHandanimshown", std::string("true")}}},
        {"coins spent below zero stay", {{"Totalcash", -5}}, {{"Totalcash", -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case keeps the keys of one row from counting as progress in the next.
        pf::use_saved_progress(pf::Store::in_memory());
        for (const auto& [key, value] : c.before) put(key, value);
        Upgradepage::Initializedata();
        for (const auto& [key, value] : c.after) expect_stored(key, value);
        // The same thirteen keys as on a first run, whichever of them were there before.
        EXPECT_EQ(store().keys().size(), 13u);
        Upgradepage::Initializedata();  // a second run changes nothing
        // Repeating the check guards the widening above all: appended a second time, the ten zeros
        // would make the coaster string 25 characters long instead of 15.
        for (const auto& [key, value] : c.after) expect_stored(key, value);
    }
}

// Sums past either end of the int range wrap around. INT_MAX - 5 plus 20000 uses six coins to
// reach INT_MIN and the other 19994 to climb from there. Signed overflow is undefined in C++, so a
// plain int addition in the account could not promise these results.
TEST_F(SavedProgress, TheCoinAccountIsPlainThirtyTwoBitAddition) {
    struct Case {
        std::optional<int> stored;  // none: the key is absent
        int amount;
        int after;
    } cases[] = {
        {50000, 0, 50000},
        {50000, 10000, 60000},
        {std::nullopt, 20000, 20000},
        {std::nullopt, 0, 0},
        {10, -25, -15},
        {INT_MAX, 1, INT_MIN},
        {INT_MAX - 5, 20000, INT_MIN + 19994},
        {INT_MIN, -1, INT_MAX},
    };
    for (const Case& c : cases) {
        // An absent key is traced as 0, so the row with no key and amount 20000 appears as "0 +
        // 20000".
        SCOPED_TRACE(std::to_string(c.stored.value_or(0)) + " + " + std::to_string(c.amount));
        pf::use_saved_progress(pf::Store::in_memory());
        if (c.stored) store().set_int("Totalcash", *c.stored);
        // An absent account reads as zero coins.
        EXPECT_EQ(Menupage::Getcash(), c.stored.value_or(0));
        Menupage::Addcash(c.amount);
        // The key must exist afterwards even when 0 was added to an absent account, as the row
        // with no key and amount 0 demands.
        expect_stored("Totalcash", c.after);
        EXPECT_EQ(Menupage::Getcash(), c.after);
    }
}

TEST_F(SavedProgress, FlagStringsAreTestedSetAndCountedCharacterByCharacter) {
    struct Case {
        std::optional<std::string> stored;  // none: the key is absent
        // Counts from zero, so 14 is the last coaster of the fifteen-character string.
        int index;
        bool was_set;
        std::optional<std::string> after_set;  // none: still absent
        int count_after;
    } cases[] = {
        {"1000", 0, true, "1000", 1},
        {"1000", 2, false, "1010", 2},
        {"1000", 3, false, "1001", 2},
        {"1200", 1, false, "1100", 2},  // only '1' counts as set
        {"100000000000000", 14, false, "100000000000001", 2},
        {"", 0, false, "", 0},
        {std::nullopt, 0, false, std::nullopt, 0},
        {"1000", 4, false, "1000", 1},  // past the end: nothing changes
        {"1000", -1, false, "1000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)") + " #" + std::to_string(c.index));
        pf::use_saved_progress(pf::Store::in_memory());
        if (c.stored) store().set_string("Themeunlocked", *c.stored);
        // An absent key, an empty string and an index outside the string all read as not set.
        EXPECT_EQ(game::flag_is_set(store(), "Themeunlocked", c.index), c.was_set);
        game::set_flag(store(), "Themeunlocked", c.index);
        // Setting a flag must not create the key: an absent string stays absent and is not started
        // with a single '1'.
        EXPECT_EQ(store().has_key("Themeunlocked"), c.after_set.has_value());
        if (c.after_set) expect_stored("Themeunlocked", *c.after_set);
        // Counts the '1' characters after the set. "1200" with index 1 becomes "1100" and gives 2,
        // since the '2' was replaced and had not counted before.
        EXPECT_EQ(game::count_flags(store(), "Themeunlocked"), c.count_after);
        // Reads the flag back where the index lies inside the string; the rows with -1, 4 or an
        // empty string have no character to read.
        if (c.index >= 0 && c.after_set && c.index < static_cast<int>(c.after_set->size())) {
            EXPECT_TRUE(game::flag_is_set(store(), "Themeunlocked", c.index));
        }
    }
}

}  // namespace
