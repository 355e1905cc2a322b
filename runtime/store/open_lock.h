#pragma once
// Serialises opening the store among game instances: whoever holds the lock may check, create or move
// aside the store file, so that two instances never create it at once and one never judges the other's
// half-made file. The lock is an flock on "<store>.lock" beside the store and is released on
// destruction (or when the process ends).

#include <chrono>
#include <filesystem>

namespace pf {

class OpenLock {
public:
    enum class State {
        Held,     // this instance holds the lock
        Busy,     // another instance held it for the whole wait
        Unusable  // no lock file can be made here (a read-only folder); nothing can be created here either
    };

    OpenLock(const std::filesystem::path& store, std::chrono::milliseconds wait);
    ~OpenLock();
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unusable;
};

}  // namespace pf
