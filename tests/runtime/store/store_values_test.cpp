/*
 * Checks what a store gives back for integers, strings, odd keys and overwritten values. Each
 * table row pairs a function that writes to a store with the three answers expected for one key.
 * The test asks for them in the store that wrote them and again after reopening the file, so a
 * value held only in memory cannot pass. Two further tests use an in-memory store for basic access
 * and for listing keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/store.h"
#include "tests/support/files.h"
#include "tests/support/messages.h"

namespace pf {
namespace {

using test_support::Messages;
using test_support::TempDir;

struct ValueCase {
    const char* name;
    std::function<void(Store&)> write;
    std::string key;  // the key read back after the writes
    bool has_key;
    // A key holds one value of one type. Reading it as the other type gives 0 or "" and converts
    // nothing: the string "42" reads as 0.
    std::int32_t as_int;
    std::string as_string;
};

const ValueCase k_value_cases[] = {
    {"absent", [](Store&) {}, "missing", false, 0, ""},
    {"int_reads_as_empty_string", [](Store& s) { s.set_int("lives", 3); }, "lives", true, 3, ""},
    {"string_reads_as_zero", [](Store& s) { s.set_string("name", "Ada"); }, "name", true, 0, "Ada"},
    {"numeric_string_is_not_parsed", [](Store& s) { s.set_string("n", "42"); }, "n", true, 0, "42"},
    {"zero_int_is_present", [](Store& s) { s.set_int("z", 0); }, "z", true, 0, ""},
    {"int_replaced_by_string",
     [](Store& s) {
         // The second write replaces the type along with the value, so get_int must give 0
         // afterwards, not the old 5.
         s.set_int("x", 5);
         s.set_string("x", "five");
     },
     "x", true, 0, "five"},
    {"string_replaced_by_int",
     [](Store& s) {
         s.set_string("x", "five");
         s.set_int("x", 5);
     },
     "x", true, 5, ""},
    {"int_overwritten",
     [](Store& s) {
         s.set_int("x", 1);
         s.set_int("x", 2);
     },
     "x", true, 2, ""},
    {"int32_min", [](Store& s) { s.set_int("m", std::numeric_limits<std::int32_t>::min()); }, "m", true,
     std::numeric_limits<std::int32_t>::min(), ""},
    {"int32_max", [](Store& s) { s.set_int("m", std::numeric_limits<std::int32_t>::max()); }, "m", true,
     std::numeric_limits<std::int32_t>::max(), ""},
    {"negative", [](Store& s) { s.set_int("m", -1); }, "m", true, -1, ""},
    {"empty_string_is_present", [](Store& s) { s.set_string("e", ""); }, "e", true, 0, ""},
    // A default string_view has a null data pointer, which must still save as "" and not as NULL.
    {"null_string_views", [](Store& s) { s.set_string(std::string_view(), std::string_view()); }, "", true, 0,
     ""},
    {"empty_key", [](Store& s) { s.set_int("", 7); }, "", true, 7, ""},
    {"unicode", [](Store& s) { s.set_string("ключ-🎢", "значение ✓"); }, "ключ-🎢", true, 0, "значение ✓"},
    {"embedded_nul", [](Store& s) { s.set_string(std::string("k\0x", 3), std::string("a\0b", 3)); },
     std::string("k\0x", 3), true, 0, std::string("a\0b", 3)},
    {"keys_are_case_sensitive",
     [](Store& s) {
         // Reading "Key" gives 1 only if the later write to "key" made a separate entry; a lookup
         // blind to case would give 2.
         s.set_int("Key", 1);
         s.set_int("key", 2);
     },
     "Key", true, 1, ""},
};

class StoreValues : public testing::TestWithParam<ValueCase> {};

void expect_reads(const Store& store, const ValueCase& c) {
    // The getters return 0 and "" for an absent key as well, so only has_key tells it from a
    // stored 0 or "".
    EXPECT_EQ(store.has_key(c.key), c.has_key);
    EXPECT_EQ(store.get_int(c.key), c.as_int);
    EXPECT_EQ(store.get_string(c.key), c.as_string);
}

// The same reads must hold in the run that wrote them and after reopening the file.
TEST_P(StoreValues, ReadBackLiveAndAfterReopen) {
    const ValueCase& c = GetParam();
    TempDir dir;
    const auto path = dir / "nested/coaster/progress.db";  // folders are created as needed
    Messages messages;
    {
        Store store(path, messages.hook());
        // Stops here if the file could not be used, since the reads after reopening would then
        // fail for an unrelated reason.
        ASSERT_TRUE(store.is_saving());
        c.write(store);
        // This trace ends with the block, so a later failure is labelled only "reopened".
        SCOPED_TRACE("live");
        expect_reads(store, c);
    }
    Store reopened(path, messages.hook());
    SCOPED_TRACE("reopened");
    expect_reads(reopened, c);
    EXPECT_TRUE(reopened.is_saving());
    EXPECT_THAT(messages.seen, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreValues, testing::ValuesIn(k_value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreInMemory, WorksSilentlyWithoutAFile) {
    Store store = Store::in_memory();
    store.set_int("a", 1);
    store.set_string("b", "two");
    EXPECT_EQ(store.get_int("a"), 1);
    EXPECT_EQ(store.get_string("b"), "two");
    // Not saving is the normal state of an in-memory store, not a sign that a write failed.
    EXPECT_FALSE(store.is_saving());
}

TEST(StoreListing, KeysInByteOrderWithTheirTypes) {
    Store store = Store::in_memory();
    // The keys go in as b, a, c and c again, so the listing below shows both the sorting and that
    // a key rewritten with another type appears once.
    store.set_string("b", "two");
    store.set_int("a", 1);
    store.set_int("c", 3);
    store.set_string("c", "now a string");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(store.is_string("a"));
    EXPECT_TRUE(store.is_string("c"));
    // False covers both an integer and a missing key; has_key is needed to tell them apart.
    EXPECT_FALSE(store.is_string("absent"));
}

}  // namespace
}  // namespace pf
