#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/store.h"
#include "tests/support/files.h"
#include "tests/support/messages.h"

namespace pf {
namespace {

using test_support::Messages;
using test_support::TempDir;

bool read_report(int fd, std::int32_t& value) {
    return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

// Forks a child that writes key i = i from `first` on without pause, reporting each i once set_int
// has returned, and SIGKILLs it after `reports` reports. Returns the last i reported, or -1 when the
// child did not die by the kill.
std::int32_t write_until_killed(const std::filesystem::path& path, std::int32_t first, std::int32_t reports) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
        close(pipe_fds[0]);
        Store store(path, [](std::string_view) {});
        for (std::int32_t i = first;; ++i) {
            store.set_int("k" + std::to_string(i), i);
            if (!store.is_saving() || write(pipe_fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(pipe_fds[1]);
    std::int32_t last = -1;
    std::int32_t value = 0;
    while (last < first + reports && read_report(pipe_fds[0], value)) last = value;
    kill(child, SIGKILL);
    while (read_report(pipe_fds[0], value)) last = value;  // reports already in the pipe were committed
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? last : -1;
}

// The kill most often lands between commits; several rounds make one inside a commit likely, leaving a
// hot journal that the next open must roll back. Every reported value must survive every round.
TEST(StoreCrash, EveryReportedWriteSurvivesSigkill) {
    TempDir dir;
    const auto path = dir / "progress.db";
    constexpr int k_rounds = 8;
    constexpr std::int32_t k_reports_per_round = 30;

    std::int32_t committed = -1;  // highest i known to be committed
    for (int round = 0; round < k_rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t last = write_until_killed(path, committed + 1, k_reports_per_round);
        ASSERT_GT(last, committed) << "the child failed or stopped on its own";
        committed = last;

        Messages messages;
        Store reopened(path, messages.hook());
        EXPECT_TRUE(reopened.is_saving());
        EXPECT_THAT(messages.seen, testing::IsEmpty());
        std::int32_t missing = 0;
        for (std::int32_t i = 0; i <= committed; ++i) {
            if (reopened.get_int("k" + std::to_string(i)) != i) ++missing;
        }
        ASSERT_EQ(missing, 0) << "of " << committed + 1 << " committed values";
    }
}

}  // namespace
}  // namespace pf
