/*
 * Keeps progress values in a map that answers reads, and writes changed values through to a SQLite
 * file while one is open. Construction takes the opening lock, loads the file and, if it is
 * damaged, moves it aside and starts a new one. When saving is impossible or a write fails, the
 * database pointer is null and the map alone carries on, with a message saying why. Reads
 * therefore work the same way whether or not anything is being saved.
 */
#include "platform/store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "runtime/store/move_aside.h"
#include "runtime/store/open_lock.h"
#include "runtime/store/progress_db.h"

namespace pf {
namespace {

constexpr const char* k_this_run_only = "Changes are kept for this run only.";
// How long an instance waits for another that is opening the same store.
constexpr std::chrono::milliseconds k_open_wait{5000};

void print_to_stderr(std::string_view message) {
    std::fprintf(stderr, "coaster: %.*s\n", static_cast<int>(message.size()), message.data());
}

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

struct Store::Impl {
    std::filesystem::path path;
    MessageFn on_message;
    StoredValues values;
    std::unique_ptr<ProgressDb> db;  // null while running from memory only

    // The function is empty in a store from in_memory(), which does not go through the constructor
    // that sets the default.
    void say(const std::string& message) const {
        if (on_message) on_message(message);
    }

    // The lock is a local, so it also covers recover() and is released on return; later writes in
    // set() rely on SQLite's own locking.
    void open() {
        if (path.empty()) {
            say(std::string("Progress is not being saved: there is no folder to save it in "
                            "(neither XDG_DATA_HOME nor HOME is set to an absolute path). ") +
                k_this_run_only);
            return;
        }
        // Checking, creating and moving aside happen only while holding the lock, so a second
        // instance waits here until the first has a whole store, then opens that store.
        OpenLock lock(path, k_open_wait);
        if (lock.state() == OpenLock::State::Busy) {
            say("Progress is not being saved to " + path.string() +
                ": another instance of the game has been opening it for too long. " + k_this_run_only);
            return;
        }
        // An Unusable lock does not stop the opening: a save in a read-only folder may still be
        // loaded.
        OpenResult opened = ProgressDb::open(path);
        if (opened.problem == OpenProblem::Damaged) {
            recover(opened.reason);
            return;
        }
        // Moved before the Unavailable check because a read-only file still yields its values;
        // after other failures the map is empty.
        values = std::move(opened.values);
        if (opened.problem == OpenProblem::Unavailable) {
            say("Progress is not being saved to " + path.string() + ": " + opened.reason + ". " +
                k_this_run_only);
            return;
        }
        db = std::move(opened.db);
    }

    // The damaged file is kept under a new name so nothing is lost, then a fresh save starts in its place.
    void recover(const std::string& damage) {
        const std::string what = "The saved progress in " + path.string() + " is damaged (" + damage + ")";
        std::error_code ec;
        const std::filesystem::path aside = move_damaged_file_aside(path, local_now(), ec);
        if (aside.empty()) {
            say(what + " and could not be moved aside (" + ec.message() + "); it was left untouched. " +
                "Progress is not being saved. " + k_this_run_only);
            return;
        }
        // The name is free now, so this creates an empty save. A second failure is only reported,
        // not recovered from again, which rules out a loop.
        OpenResult fresh = ProgressDb::open(path);
        if (fresh.problem != OpenProblem::None) {
            say(what + "; it was moved to " + aside.string() + ". A new save could not be started (" +
                fresh.reason + "), so progress is not being saved. " + k_this_run_only);
            return;
        }
        db = std::move(fresh.db);
        say(what + "; it was moved to " + aside.string() + " and a new save was started.");
    }

    // Tries the file first, then updates the map in either case, so the new value is readable for
    // this run even if the write fails.
    void set(std::string_view key, StoredValue value) {
        auto it = values.find(key);
        // The type counts too: replacing the number 5 with the text "5" is a change and is
        // written.
        if (it != values.end() && it->second == value) return;  // already on disk; spare the sync
        if (db) {
            const std::string error = db->write(key, value);
            if (!error.empty()) {
                // Stop writing rather than keep a file that holds some of this run's changes but not others.
                db.reset();
                // With db now null, later calls skip the write, so this message appears once.
                say("Progress is not being saved from now on: writing " + path.string() + " failed (" +
                    error + "). " + k_this_run_only);
            }
        }
        if (it != values.end()) {
            it->second = std::move(value);
        } else {
            values.emplace(std::string(key), std::move(value));
        }
    }

    // Gives null both for a missing key and for a value of the other type, so get_int() on a text
    // returns 0, just as for an absent key.
    template <typename T>
    const T* find(std::string_view key) const {
        auto it = values.find(key);
        return it != values.end() ? std::get_if<T>(&it->second) : nullptr;
    }
};

Store::Store(const std::filesystem::path& path, MessageFn on_message) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->on_message = on_message ? std::move(on_message) : MessageFn(print_to_stderr);
    impl_->open();
}

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Skips open(), leaving path, message function and database empty, so nothing touches the disk.
Store Store::in_memory() { return Store(std::make_unique<Impl>()); }

// Defaulted here because destroying the owned Impl needs its complete type.
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

std::int32_t Store::get_int(std::string_view key) const {
    const auto* value = impl_->find<std::int32_t>(key);
    return value != nullptr ? *value : 0;
}

std::string Store::get_string(std::string_view key) const {
    const auto* value = impl_->find<std::string>(key);
    return value != nullptr ? *value : std::string();
}

bool Store::has_key(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

std::vector<std::string> Store::keys() const {
    std::vector<std::string> out;
    out.reserve(impl_->values.size());
    for (const auto& entry : impl_->values) out.push_back(entry.first);
    return out;
}

bool Store::is_string(std::string_view key) const {
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && std::holds_alternative<std::string>(it->second);
}

void Store::set_int(std::string_view key, std::int32_t value) { impl_->set(key, value); }

void Store::set_string(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

bool Store::is_saving() const { return impl_->db != nullptr; }

const std::filesystem::path& Store::path() const { return impl_->path; }

}  // namespace pf
