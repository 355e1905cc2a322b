#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Saved progress: a small typed key-value store of 32-bit integers and strings kept in one file.
//
// Reads are served from memory. Every write is committed to disk in its own transaction before it
// returns. The store never stops the game: a damaged file is moved aside and replaced by a fresh one,
// and a location that cannot be written leaves the store working from memory for the rest of the run.
// Either event is reported once through the message hook.
//
// Several game instances may share one store: opening it (checking, creating, moving a damaged file
// aside) is done under a lock file beside it ("<file>.lock"), so two instances starting together
// never both create it and never take the other's new save for a damaged one. Each instance reads
// the values once, when it opens the store; it does not see what another instance writes later.
//
// Keys and values are byte strings (UTF-8 by convention); keys are compared byte for byte.
class Store {
public:
    // Receives player-facing messages (where a damaged file went, why progress is not being saved).
    using MessageFn = std::function<void(std::string_view)>;

    // Opens or creates the store at `path`, creating its folder as needed. An empty path means there
    // is nowhere to save. Messages go to `on_message`, or to stderr when it is empty.
    explicit Store(const std::filesystem::path& path, MessageFn on_message = {});

    // A store that lives in memory only and says nothing; for tests and tools.
    static Store in_memory();

    // $XDG_DATA_HOME/coaster/progress.db, else $HOME/.local/share/coaster/progress.db. A variable that
    // is empty or not an absolute path counts as unset. Empty when neither names a folder.
    static std::filesystem::path default_path();

    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    // An absent key reads as 0 / "". A key holding the other type reads the same way.
    std::int32_t get_int(std::string_view key) const;
    std::string get_string(std::string_view key) const;
    bool has_key(std::string_view key) const;
    // Every key, in byte order, and whether a key holds a string (for state dumps and tools).
    std::vector<std::string> keys() const;
    bool is_string(std::string_view key) const;

    // Writing a key with the other type replaces its value.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);

    // True while writes still reach the file.
    bool is_saving() const;
    const std::filesystem::path& path() const;

private:
    struct Impl;
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The store the game's progress lives in, for the whole run. Opened at Store::default_path() on first
// use unless use_saved_progress() installed another store before (the executable's --save flag, tests).
Store& saved_progress();
void use_saved_progress(Store store);

}  // namespace pf
