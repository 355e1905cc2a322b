/*
 * Checks that a store which cannot write its file goes on from memory and tells the player once.
 * The parameterized test starts from a path that is unwritable from the outset. The full-disk test
 * lets one write succeed, then makes later ones fail inside a forked child, which sends what it
 * saw to the parent through a pipe; the parent then reopens the same file to see what was kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/store.h"
#include "tests/support/files.h"
#include "tests/support/messages.h"

namespace pf {
namespace {

using test_support::Messages;
using test_support::TempDir;
using test_support::write_file;
using testing::HasSubstr;
using testing::SizeIs;

struct LocationCase {
    const char* name;
    // Returns a store path that cannot be written, even by root.
    std::function<std::filesystem::path(const TempDir&)> make;
};

const LocationCase k_unwritable_locations[] = {
    {"parent_is_a_file",
     [](const TempDir& dir) {
         // A regular file stands where a folder is needed, so nothing can be created below it,
         // whatever the user's rights.
         write_file(dir / "file", "x");
         return dir / "file/sub/progress.db";
     }},
    {"path_is_a_folder",
     [](const TempDir& dir) {
         std::filesystem::create_directories(dir / "progress.db");
         return dir / "progress.db";
     }},
    {"no_location", [](const TempDir&) { return std::filesystem::path(); }},
};

class StoreUnwritable : public testing::TestWithParam<LocationCase> {};

TEST_P(StoreUnwritable, PlaysOnFromMemoryAndSaysSoOnce) {
    TempDir dir;
    const auto path = GetParam().make(dir);
    Messages messages;
    Store store(path, messages.hook());
    for (int i = 0; i < 20; ++i) store.set_int("coins", i);
    store.set_string("name", "Ada");

    EXPECT_FALSE(store.is_saving());
    EXPECT_EQ(store.get_int("coins"), 19);
    EXPECT_EQ(store.get_string("name"), "Ada");
    // The 20 integer writes and the string write together may produce only one message.
    ASSERT_THAT(messages.seen, SizeIs(1));
    EXPECT_THAT(messages.seen[0], HasSubstr("not being saved"));
    EXPECT_THAT(messages.seen[0], HasSubstr(path.string()));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreUnwritable, testing::ValuesIn(k_unwritable_locations),
                         [](const auto& info) { return std::string(info.param.name); });

// What the child saw after its writes started failing.
struct FullDiskReport {
    // Keep the fields plain scalars: the struct crosses the pipe as raw bytes, and a pointer or
    // std::string would mean nothing in the parent.
    int messages;
    bool mentions_not_saved;
    bool saving;
    int coins;
    bool name_kept;
};

// A file-size limit makes every write fail like a full disk, for root as well. It is set in a child so
// the test runner's own files are not affected.
TEST(StoreFullDisk, WriteFailureMidRunKeepsValuesInMemoryAndSaysSoOnce) {
    TempDir dir;
    const auto path = dir / "progress.db";
    int report_pipe[2];
    ASSERT_EQ(pipe(report_pipe), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(report_pipe[0]);
        Messages messages;
        FullDiskReport report{};
        {
            Store store(path, messages.hook());
            store.set_int("before", 1);
            // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write returns an error that the store can handle.
            signal(SIGXFSZ, SIG_IGN);
            // Both the soft and the hard limit are one byte. They apply to regular files, so the
            // report can still go through the pipe.
            const rlimit limit{1, 1};
            setrlimit(RLIMIT_FSIZE, &limit);
            for (int i = 0; i <= 50; ++i) store.set_int("coins", i);
            store.set_string("name", "Ada");
            report.saving = store.is_saving();
            report.coins = store.get_int("coins");
            report.name_kept = store.get_string("name") == "Ada";
        }
        report.messages = static_cast<int>(messages.seen.size());
        report.mentions_not_saved =
            !messages.seen.empty() && messages.seen[0].find("not being saved") != std::string::npos;
        const bool sent = write(report_pipe[1], &report, sizeof report) == sizeof report;
        // _exit runs no destructors, so the child's copy of dir does not delete the folder that
        // the parent reopens below.
        _exit(sent ? 0 : 1);
    }
    // While the parent holds a write end, read would never see the end of the pipe if the child
    // died without reporting.
    close(report_pipe[1]);
    FullDiskReport report{};
    const ssize_t got = read(report_pipe[0], &report, sizeof report);
    close(report_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(report.messages, 1);
    EXPECT_TRUE(report.mentions_not_saved);
    EXPECT_FALSE(report.saving);
    EXPECT_EQ(report.coins, 50);
    EXPECT_TRUE(report.name_kept);

    // What was committed before the failure is intact; nothing after it half-landed.
    Messages later;
    Store reopened(path, later.hook());
    EXPECT_THAT(later.seen, testing::IsEmpty());
    EXPECT_EQ(reopened.get_int("before"), 1);
    EXPECT_FALSE(reopened.has_key("coins"));
}

}  // namespace
}  // namespace pf
