/*
 * Takes an exclusive flock on a lock file beside the store by polling without blocking, which lets
 * the wait be bounded; the descriptor stays open for the object's lifetime, and closing it gives
 * the lock up.
 */
#include "runtime/store/open_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace pf {

OpenLock::OpenLock(const std::filesystem::path& store, std::chrono::milliseconds wait) {
    std::error_code ignored;
    if (store.has_parent_path()) std::filesystem::create_directories(store.parent_path(), ignored);
    std::filesystem::path lock_file = store;
    lock_file += ".lock";
    fd_ = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A symbolic link at this name also makes open fail, and the state stays Unusable.
    if (fd_ < 0) return;
    const auto give_up = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Held;
            return;
        }
        // Only contention or an interrupting signal is worth a retry; other errors end as
        // Unusable.
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= give_up) {
            state_ = State::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd_);
    fd_ = -1;
}

OpenLock::~OpenLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the flock
}

}  // namespace pf
