/*
 * Checks that a database the store cannot accept is moved aside byte for byte, with one message,
 * and that a fresh save takes its place. Each damage case makes its file by writing raw bytes,
 * editing a real save or running SQL on it; the test then opens a store there, writes a value and
 * reopens it to confirm that the new file holds. Separate tests cover an empty file, which counts
 * as new, and the names given to files moved aside.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/store.h"
#include "runtime/store/move_aside.h"
#include "tests/support/files.h"
#include "tests/support/messages.h"

namespace pf {
namespace {

using test_support::Messages;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The ASSERT macros need a void return type. A failed open leaves only this function, and the
// calling test carries on.
void run_sql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Writes level0 to level49; the recovery test looks for level3 to tell old content from a fresh
// file. The store is gone on return, so callers can edit the bytes without one open on the file.
void make_save(const std::filesystem::path& path) {
    Store store(path, [](std::string_view) {});
    for (int i = 0; i < 50; ++i) store.set_int("level" + std::to_string(i), i);
}

// SQLite stores the page size big-endian at offset 16 of the header: bytes 0x10 0x00 give 4096.
// The casts keep a byte of 0x80 or more from being sign-extended. The input must hold at least 18
// bytes.
std::size_t page_size_of(const std::string& db_bytes) {
    return (static_cast<unsigned char>(db_bytes[16]) << 8) | static_cast<unsigned char>(db_bytes[17]);
}

// The table's page is overwritten: the header still reads, the table does not.
void make_corrupt_table_page(const std::filesystem::path& path) {
    make_save(path);
    std::string bytes = read_file(path);
    const std::size_t page_size = page_size_of(bytes);
    ASSERT_GE(bytes.size(), 2 * page_size);
    // Only the second page changes, which is offsets 4096 to 8191 with 4096-byte pages. The first
    // page holds the file header and must stay readable for this case.
    for (std::size_t i = page_size; i < 2 * page_size; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    write_file(path, bytes);
}

// A page that nothing refers to: every value still loads, only the integrity check notices.
void make_orphan_page(const std::filesystem::path& path) {
    make_save(path);
    std::string bytes = read_file(path);
    const std::size_t page_size = page_size_of(bytes);
    // The count includes the page about to be appended: 8192 bytes in 4096-byte pages give 2 + 1 =
    // 3.
    const std::size_t pages = bytes.size() / page_size + 1;
    bytes.append(page_size, '\0');
    // The count is big-endian, so 3 pages become the bytes 0, 0, 0, 3. Updating it makes the
    // appended page part of the database.
    for (int i = 0; i < 4; ++i)
        bytes[28 + i] = static_cast<char>(pages >> (8 * (3 - i)));  // header page count
    write_file(path, bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
};

const DamageCase k_damage_cases[] = {
    {"garbage", [](const auto& p) { write_file(p, std::string(3000, 'x') + "not a database"); }},
    {"bad_header_after_magic",
     [](const auto& p) { write_file(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')); }},
    {"corrupt_table_page", make_corrupt_table_page},
    {"orphan_page", make_orphan_page},
    // Same layout as ours, but another program's file.
    {"foreign_database",
     [](const auto& p) {
         // application_id is not set here, so it stays at SQLite's default of 0.
         run_sql(p, "CREATE TABLE kv (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
     }},
    {"newer_format_version",
     [](const auto& p) {
         run_sql(p,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY, value); PRAGMA application_id = 1131369332; "
                 "PRAGMA user_version = 99;");
     }},
    {"our_id_wrong_table",
     [](const auto& p) {
         run_sql(p, "CREATE TABLE other (a); PRAGMA application_id = 1131369332; PRAGMA user_version = 1;");
     }},
    {"check_constraint_violated",
     [](const auto& p) {
         {
             // A real store creates the table first, so that the insert below meets the
             // constraints the store itself declares.
             Store store(p, [](std::string_view) {});
         }
         run_sql(p, "PRAGMA ignore_check_constraints = ON; INSERT INTO kv VALUES ('big', 5000000000)");
     }},
};

std::vector<std::filesystem::path> files_beside(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class StoreRecovery : public testing::TestWithParam<DamageCase> {};

TEST_P(StoreRecovery, MovesDamagedFileAsideAndStartsFresh) {
    TempDir dir;
    const auto path = dir / "progress.db";
    GetParam().damage(path);
    // Taken before any store opens the file, to compare with the copy moved aside.
    const std::string damaged_bytes = read_file(path);

    Messages messages;
    {
        Store store(path, messages.hook());
        EXPECT_TRUE(store.is_saving());
        EXPECT_FALSE(store.has_key("level3"));
        store.set_int("after", 9);
    }

    // A journal moved along with the database would match this prefix too, so a single hit also
    // means that none was.
    const auto aside = files_beside(dir.path(), "progress.db.damaged-");
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(read_file(aside[0]), damaged_bytes);
    ASSERT_THAT(messages.seen, SizeIs(1));
    EXPECT_THAT(messages.seen[0], HasSubstr(aside[0].string()));

    Store reopened(path, messages.hook());
    EXPECT_EQ(reopened.get_int("after"), 9);
    EXPECT_THAT(messages.seen, SizeIs(1));  // the fresh file is healthy
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreRecovery, testing::ValuesIn(k_damage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A crash while first creating the file can leave it empty; that is a new save, not a damaged one.
TEST(StoreRecovery, EmptyFileIsAFreshSave) {
    TempDir dir;
    const auto path = dir / "progress.db";
    write_file(path, "");
    Messages messages;
    Store store(path, messages.hook());
    store.set_int("a", 1);
    EXPECT_TRUE(store.is_saving());
    EXPECT_THAT(messages.seen, IsEmpty());
    EXPECT_THAT(files_beside(dir.path(), "progress.db.damaged-"), IsEmpty());
}

TEST(MoveDamagedFileAside, PicksTheFirstFreeDatedName) {
    TempDir dir;
    const auto file = dir / "progress.db";
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is the December that appears as 12
    // in the name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 22;
    when.tm_hour = 19;
    when.tm_min = 30;
    when.tm_sec = 5;
    const std::string base = file.string() + ".damaged-20261222-193005";

    // Every round uses the same time, so the plain name is taken after the first and the suffix
    // goes to -2, then -3.
    std::vector<std::string> expected = {base, base + "-2", base + "-3"};
    for (std::size_t round = 0; round < expected.size(); ++round) {
        write_file(file, "round " + std::to_string(round));
        // SQLite finds a rollback journal by the database's name, so the journal has to move too
        // and take the matching new name.
        write_file(file.string() + "-journal", "journal " + std::to_string(round));
        std::error_code ec;
        EXPECT_EQ(move_damaged_file_aside(file, when, ec), expected[round]);
        EXPECT_FALSE(ec) << ec.message();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    }
    // Earlier files were never replaced by later ones.
    for (std::size_t round = 0; round < expected.size(); ++round) {
        EXPECT_EQ(read_file(expected[round]), "round " + std::to_string(round));
        EXPECT_EQ(read_file(expected[round] + "-journal"), "journal " + std::to_string(round));
    }
}

}  // namespace
}  // namespace pf
