#include "runtime/store/progress_db.h"

#include <limits>
#include <optional>
#include <utility>

namespace pf {
namespace {

// Marks the file as ours ("CoSt"), so another program's database at this path counts as damaged.
constexpr int k_application_id = 0x436f5374;
constexpr int k_schema_version = 1;
// A second game instance may hold the lock briefly; waiting beats dropping to memory.
constexpr int k_busy_timeout_ms = 2000;

// `value` has no declared type, so SQLite keeps each value's own type (integer or text).
constexpr const char* k_create_table = R"sql(
CREATE TABLE kv (
    key TEXT NOT NULL PRIMARY KEY,
    value NOT NULL CHECK (typeof(value) = 'text' OR
                          (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))
) WITHOUT ROWID
)sql";

// Fails to prepare unless `key` is unique, which doubles as a schema check.
constexpr const char* k_upsert =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

struct Failure {
    OpenProblem problem;
    std::string reason;
};

// Only the file's own contents make it damaged; locks, I/O and permissions are the location's fault.
OpenProblem classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenProblem::Damaged
                                                                 : OpenProblem::Unavailable;
}

Failure sqlite_failure(sqlite3* db, int rc) {
    return {classify(rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// An empty string_view may carry a null pointer, which SQLite would bind as NULL rather than "".
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string column_string(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string(text, sqlite3_column_bytes(stmt, column)) : std::string();
}

std::optional<Failure> prepare(sqlite3* db, const char* sql, SqliteStatement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return sqlite_failure(db, rc);
    return std::nullopt;
}

std::optional<Failure> quick_check(sqlite3* db) {
    SqliteStatement stmt;
    if (auto failure = prepare(db, "PRAGMA quick_check", stmt)) return failure;
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return sqlite_failure(db, rc);
    const std::string verdict = column_string(stmt.get(), 0);
    if (verdict != "ok") return Failure{OpenProblem::Damaged, "integrity check failed: " + verdict};
    return std::nullopt;
}

std::optional<Failure> query_int(sqlite3* db, const char* sql, long long& out) {
    SqliteStatement stmt;
    if (auto failure = prepare(db, sql, stmt)) return failure;
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return sqlite_failure(db, rc);
    out = sqlite3_column_int64(stmt.get(), 0);
    return std::nullopt;
}

std::optional<Failure> create_schema(sqlite3* db) {
    const std::string sql = std::string("BEGIN; ") + k_create_table +
                            "; PRAGMA application_id = " + std::to_string(k_application_id) +
                            "; PRAGMA user_version = " + std::to_string(k_schema_version) + "; COMMIT;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    Failure failure = sqlite_failure(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

// A database that is ours but whose table does not read back as expected was damaged or tampered with.
Failure schema_failure(sqlite3* db, int rc) {
    Failure failure = sqlite_failure(db, rc);
    if ((rc & 0xff) == SQLITE_ERROR) failure.problem = OpenProblem::Damaged;
    failure.reason = "unexpected save layout: " + failure.reason;
    return failure;
}

std::optional<Failure> load_values(sqlite3* db, StoredValues& values) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &raw, nullptr);
    SqliteStatement stmt(raw);
    if (rc != SQLITE_OK) return schema_failure(db, rc);

    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key = column_string(stmt.get(), 0);
        switch (sqlite3_column_type(stmt.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(stmt.get(), 1);
                if (value < std::numeric_limits<std::int32_t>::min() ||
                    value > std::numeric_limits<std::int32_t>::max()) {
                    return Failure{OpenProblem::Damaged, "value out of range for key \"" + key + "\""};
                }
                values.insert_or_assign(std::move(key), static_cast<std::int32_t>(value));
                break;
            }
            case SQLITE_TEXT:
                values.insert_or_assign(std::move(key), column_string(stmt.get(), 1));
                break;
            default:
                return Failure{OpenProblem::Damaged, "value of unknown type for key \"" + key + "\""};
        }
    }
    if (rc != SQLITE_DONE) return sqlite_failure(db, rc);
    return std::nullopt;
}

}  // namespace

ProgressDb::ProgressDb(SqliteDb db, SqliteStatement upsert)
    : db_(std::move(db)), upsert_(std::move(upsert)) {}

OpenResult ProgressDb::open(const std::filesystem::path& path) {
    OpenResult result;
    auto fail = [&result](Failure failure) {
        result.problem = failure.problem;
        result.reason = std::move(failure.reason);
        result.values.clear();  // never hand on a partial load
        return std::move(result);
    };

    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            return fail({OpenProblem::Unavailable, "cannot create the folder " + path.parent_path().string() +
                                                       " (" + ec.message() + ")"});
        }
    }

    sqlite3* raw = nullptr;
    const int open_rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDb db(raw);
    if (open_rc != SQLITE_OK) return fail(sqlite_failure(db.get(), open_rc));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), k_busy_timeout_ms);

    // Rollback journal with full syncs: a commit is on disk when it returns, and a hot journal left by
    // a crash is rolled back on the next open.
    if (const int rc = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) {
        return fail(sqlite_failure(db.get(), rc));
    }

    // Everything up to the schema check only reads, so a damaged file is moved aside unchanged.
    if (auto failure = quick_check(db.get())) return fail(std::move(*failure));
    long long objects = 0, application_id = 0, version = 0;
    if (auto failure = query_int(db.get(), "SELECT count(*) FROM sqlite_schema", objects)) {
        return fail(std::move(*failure));
    }
    if (auto failure = query_int(db.get(), "PRAGMA application_id", application_id)) {
        return fail(std::move(*failure));
    }
    if (auto failure = query_int(db.get(), "PRAGMA user_version", version)) return fail(std::move(*failure));

    const bool read_only = sqlite3_db_readonly(db.get(), "main") == 1;
    const bool fresh = objects == 0 && application_id == 0 && version == 0;
    if (fresh) {
        if (read_only) return fail({OpenProblem::Unavailable, "the file is read-only"});
        if (auto failure = create_schema(db.get())) return fail(std::move(*failure));
    } else if (application_id != k_application_id) {
        return fail({OpenProblem::Damaged, "it is not a save file of this game"});
    } else if (version != k_schema_version) {
        return fail({OpenProblem::Damaged, "unknown save format version " + std::to_string(version)});
    }

    if (auto failure = load_values(db.get(), result.values)) return fail(std::move(*failure));

    sqlite3_stmt* raw_upsert = nullptr;
    const int upsert_rc =
        sqlite3_prepare_v3(db.get(), k_upsert, -1, SQLITE_PREPARE_PERSISTENT, &raw_upsert, nullptr);
    SqliteStatement upsert(raw_upsert);
    if (upsert_rc != SQLITE_OK) return fail(schema_failure(db.get(), upsert_rc));
    if (read_only) {
        // The saved values still load; only this run's changes cannot be written.
        result.problem = OpenProblem::Unavailable;
        result.reason = "the file is read-only";
        return result;
    }

    result.db.reset(new ProgressDb(std::move(db), std::move(upsert)));
    return result;
}

std::string ProgressDb::write(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* stmt = upsert_.get();
    int rc = bind_text(stmt, 1, key);
    if (rc == SQLITE_OK) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            rc = sqlite3_bind_int(stmt, 2, *number);
        } else {
            rc = bind_text(stmt, 2, std::get<std::string>(value));
        }
    }
    // Outside an explicit transaction, this one statement is its own transaction.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string error = rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db_.get()));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);  // the bound text is borrowed
    return error;
}

}  // namespace pf
