#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/store/sqlite_handles.h"
#include "runtime/store/stored_value.h"

namespace pf {

class ProgressDb;

enum class OpenProblem {
    None,
    Damaged,      // not a database, corrupt, or not a save of ours: move it aside and start over
    Unavailable,  // cannot be opened or written here: play on from memory
};

struct OpenResult {
    std::unique_ptr<ProgressDb> db;  // set only when problem is None
    StoredValues values;             // what the file holds; also filled for a read-only file
    OpenProblem problem = OpenProblem::None;
    std::string reason;  // why, for the player, when problem is not None
};

// The SQLite file behind the store: opening with checks, loading, and one-row commits.
class ProgressDb {
public:
    // Creates the folder and an empty save when missing. Never leaves a damaged file modified.
    static OpenResult open(const std::filesystem::path& path);

    // Commits one value in its own transaction; durable on return. Returns why it failed, or "".
    std::string write(std::string_view key, const StoredValue& value);

private:
    ProgressDb(SqliteDb db, SqliteStatement upsert);

    SqliteDb db_;
    SqliteStatement upsert_;  // declared after db_ so it is finalized first
};

}  // namespace pf
