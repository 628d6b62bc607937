#include "data/database/sqlite.h"

namespace vidaroradi::data {

Connection Connection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    throw SqliteError(code, message);
  }
  sqlite3_extended_result_codes(db, 1);
  return Connection(db);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  // close_v2 defers the close until forgotten statements are finalized, so a leaked
  // statement can never keep the handle half-alive.
  if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

void Connection::fail(int resultCode) const {
  if (!db_) throw SqliteError(resultCode, sqlite3_errstr(resultCode));
  int extended = sqlite3_extended_errcode(db_);
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  throw SqliteError(extended, sqlite3_errmsg(db_));
}

void Connection::exec(std::string_view sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "Database connection is closed");
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    int extended = sqlite3_extended_errcode(db_);
    if ((extended & 0xff) != (rc & 0xff)) extended = rc;
    throw SqliteError(extended, message);
  }
}

Statement Connection::prepare(std::string_view sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "Database connection is closed");
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    fail(rc);
  }
  return Statement(db_, stmt);
}

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }
bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::check(int resultCode) const {
  if (resultCode == SQLITE_OK) return;
  int extended = sqlite3_extended_errcode(db_);
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  throw SqliteError(extended, sqlite3_errmsg(db_));
}

Statement& Statement::bind(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, const Bytes& value) {
  check(sqlite3_bind_blob64(stmt_, index, value.data.data(), value.data.size(),
                            SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind(int index, const SqlValue& value) {
  return std::visit(
      [&](const auto& v) -> Statement& {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>) {
          return bindNull(index);
        } else {
          return bind(index, v);
        }
      },
      value);
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement's own code is the precise one; the connection keeps the message.
  int extended = sqlite3_extended_errcode(db_);
  if ((extended & 0xff) != (rc & 0xff)) extended = rc;
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw SqliteError(extended, message);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void Statement::nullError(int column) const {
  throw SqliteError(SQLITE_MISMATCH, "Column \"" + columnName(column) + "\" is NULL");
}

std::int64_t Statement::getInt64(int column) const {
  if (isNull(column)) nullError(column);
  return sqlite3_column_int64(stmt_, column);
}

double Statement::getDouble(int column) const {
  if (isNull(column)) nullError(column);
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::getText(int column) const {
  if (isNull(column)) nullError(column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

Bytes Statement::getBytes(int column) const {
  if (isNull(column)) nullError(column);
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? Bytes(std::string(bytes, static_cast<std::size_t>(size))) : Bytes();
}

std::optional<std::int64_t> Statement::getOptionalInt64(int column) const {
  if (isNull(column)) return std::nullopt;
  return sqlite3_column_int64(stmt_, column);
}

std::optional<double> Statement::getOptionalDouble(int column) const {
  if (isNull(column)) return std::nullopt;
  return sqlite3_column_double(stmt_, column);
}

std::optional<std::string> Statement::getOptionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return getText(column);
}

}  // namespace vidaroradi::data
