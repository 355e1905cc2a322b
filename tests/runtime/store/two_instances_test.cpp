// Two games started together on one store that does not exist yet: both must come up saving, and
// neither may call the other's new save damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/store.h"
#include "tests/support/files.h"
#include "tests/support/messages.h"

namespace pf {
namespace {

using test_support::Messages;
using test_support::TempDir;
using testing::IsEmpty;

struct Instance {
    pid_t pid = -1;
    int said = -1;  // read end: what the instance told the player
};

// Starts a process that waits until every write end of the `start` pipe is closed, opens the store at
// `path`, writes its own key and exits with 0 when it is still saving.
Instance start_instance(const std::filesystem::path& path, const int start[2], const std::string& key) {
    int said[2];
    if (::pipe(said) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(said[0]);
        ::close(start[1]);
        char byte;
        while (::read(start[0], &byte, 1) > 0) {
        }
        Store store(path, [&](std::string_view m) {
            std::string line = std::string(m) + "\n";
            (void)!::write(said[1], line.data(), line.size());
        });
        store.set_int(key, 1);
        ::_exit(store.is_saving() ? 0 : 1);
    }
    ::close(said[1]);
    return {pid, said[0]};
}

// Waits for the instance and returns what it said, or "exit N" when it was not saving.
std::string finish(const Instance& i) {
    std::string out;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(i.said, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(got));
    ::close(i.said);
    int status = 0;
    ::waitpid(i.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "not saving at exit";
    return out;
}

// The store as both instances find it.
struct Start {
    const char* what;
    bool damaged;  // a file that is not a save: exactly one instance moves it aside
};

int files_moved_aside(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        n += entry.path().filename().string().find(".damaged") != std::string::npos;
    return n;
}

TEST(StoreTwoInstances, BothStartingTogetherSaveAndNoValidSaveIsMovedAside) {
    constexpr int k_rounds = 60;
    for (const Start& s : {Start{"no store yet", false}, Start{"a damaged store", true}}) {
        for (int round = 0; round < k_rounds; ++round) {
            SCOPED_TRACE(std::string(s.what) + ", round " + std::to_string(round));
            TempDir dir("two-instances");
            const std::filesystem::path path = dir / "progress.db";
            if (s.damaged) test_support::write_file(path, std::string(8192, 'x'));
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            Instance a = start_instance(path, start, "a");
            Instance b = start_instance(path, start, "b");
            ::close(start[0]);
            ::close(start[1]);  // both go
            ASSERT_GT(a.pid, 0);
            ASSERT_GT(b.pid, 0);
            std::string said_a = finish(a), said_b = finish(b);
            if (s.damaged) {
                // One of them found the damage and started afresh; the other opened the fresh save.
                EXPECT_TRUE(said_a.empty() != said_b.empty()) << said_a << said_b;
                EXPECT_NE((said_a + said_b).find("is damaged"), std::string::npos) << said_a << said_b;
                EXPECT_NE((said_a + said_b).find("a new save was started"), std::string::npos);
            } else {
                EXPECT_EQ(said_a, "");
                EXPECT_EQ(said_b, "");
            }
            EXPECT_EQ(files_moved_aside(dir.path()), s.damaged ? 1 : 0);

            Messages messages;
            Store after(path, messages.hook());
            EXPECT_EQ(after.get_int("a"), 1);
            EXPECT_EQ(after.get_int("b"), 1);
            EXPECT_THAT(messages.seen, IsEmpty());
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace pf
