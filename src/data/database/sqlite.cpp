/*
 * Wraps the SQLite handles, reached through sqlcipher(), in owning types. A Connection opens and
 * closes the database handle, runs plain SQL and prepares Statements. Each Statement holds its
 * statement handle plus the connection's handle, which it uses for error codes and messages. Every
 * failing call throws SqliteError with the extended code, or with the plain result code when the
 * connection's last extended code belongs to another primary code. Required getters throw on NULL,
 * while the optional getters return nullopt for it.
 */
#include "data/database/sqlite.h"

#include "data/database/sqlite_functions.h"

namespace vidaroradi::data {

Connection Connection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlcipher().openV2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still allocate a handle. The message and code are taken from it before it
    // is closed; with no handle, the code's generic text is used.
    std::string message = db ? sqlcipher().errmsg(db) : sqlcipher().errstr(rc);
    int code = db ? sqlcipher().extendedErrcode(db) : rc;
    sqlcipher().close(db);
    throw SqliteError(code, message);
  }
  // Enables extended codes, so later errors carry the detailed variant of each result code.
  sqlcipher().extendedResultCodes(db, 1);
  return Connection(db);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    // Leaving other.db_ null keeps the moved-from destructor from closing the handle now owned
    // here.
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  // close_v2 defers the close until forgotten statements are finalized, so a leaked
  // statement can never keep the handle half-alive.
  if (db_) sqlcipher().closeV2(std::exchange(db_, nullptr));
}

void Connection::fail(int resultCode) const {
  if (!db_) throw SqliteError(resultCode, sqlcipher().errstr(resultCode));
  int extended = sqlcipher().extendedErrcode(db_);
  // The low byte of an extended code is its primary code. For example, SQLITE_BUSY (5) with
  // extended 517 matches (517 & 0xff = 5) and 517 is kept; a leftover code from another call is
  // replaced by resultCode.
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  throw SqliteError(extended, sqlcipher().errmsg(db_));
}

void Connection::exec(std::string_view sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "Database connection is closed");
  // Copied because sqlite3_exec needs NUL-terminated text, which a string_view need not be; it
  // runs every statement in the text.
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlcipher().exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlcipher().errstr(rc);
    sqlcipher().free(error);
    int extended = sqlcipher().extendedErrcode(db_);
    if ((extended & 0xff) != (rc & 0xff)) extended = rc;
    throw SqliteError(extended, message);
  }
}

Statement Connection::prepare(std::string_view sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "Database connection is closed");
  sqlite3_stmt* stmt = nullptr;
  // The explicit size lets an unterminated view work. Only the first statement in the text is
  // compiled, because the tail is not requested.
  int rc = sqlcipher().prepareV2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlcipher().finalize(stmt);
    fail(rc);
  }
  return Statement(db_, stmt);
}

std::int64_t Connection::lastInsertRowId() const { return sqlcipher().lastInsertRowid(db_); }
int Connection::changes() const { return sqlcipher().changes(db_); }
// An autocommit value of 0 means a transaction is open; a closed connection reports false.
bool Connection::inTransaction() const { return db_ && sqlcipher().getAutocommit(db_) == 0; }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // Finalizes the statement this object already holds before taking the other's.
    sqlcipher().finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlcipher().finalize(stmt_); }

void Statement::check(int resultCode) const {
  if (resultCode == SQLITE_OK) return;
  int extended = sqlcipher().extendedErrcode(db_);
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  throw SqliteError(extended, sqlcipher().errmsg(db_));
}

Statement& Statement::bind(int index, double value) {
  check(sqlcipher().bindDouble(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view or Bytes may go away right
  // after binding.
  check(sqlcipher().bindText64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, const Bytes& value) {
  check(sqlcipher().bindBlob64(stmt_, index, value.data.data(), value.data.size(),
                            SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind(int index, const SqlValue& value) {
  return std::visit(
      [&](const auto& v) -> Statement& {
        // A null alternative binds SQL NULL; every other alternative goes to the bind overload for
        // its type.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>) {
          return bindNull(index);
        } else {
          return bind(index, v);
        }
      },
      value);
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
  check(sqlcipher().bindInt64(stmt_, index, value));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlcipher().bindNull(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlcipher().step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement's own code is the precise one; the connection keeps the message.
  int extended = sqlcipher().extendedErrcode(db_);
  if ((extended & 0xff) != (rc & 0xff)) extended = rc;
  std::string message = sqlcipher().errmsg(db_);
  sqlcipher().reset(stmt_);
  throw SqliteError(extended, message);
}

void Statement::run() {
  // Steps to the end and discards any rows.
  while (step()) {
  }
}

void Statement::reset() {
  sqlcipher().reset(stmt_);
  // After the reset every parameter is NULL until it is bound again, so a loop must rebind all of
  // them for each row.
  sqlcipher().clearBindings(stmt_);
}

int Statement::columnCount() const { return sqlcipher().columnCount(stmt_); }

std::string Statement::columnName(int column) const {
  const char* name = sqlcipher().columnName(stmt_, column);
  return name ? name : "";
}

bool Statement::isNull(int column) const {
  return sqlcipher().columnType(stmt_, column) == SQLITE_NULL;
}

void Statement::nullError(int column) const {
  throw SqliteError(SQLITE_MISMATCH, "Column \"" + columnName(column) + "\" is NULL");
}

std::int64_t Statement::getInt64(int column) const {
  // Throws SQLITE_MISMATCH naming the column, whereas a NULL would otherwise be read silently as
  // 0.
  if (isNull(column)) nullError(column);
  return sqlcipher().columnInt64(stmt_, column);
}

double Statement::getDouble(int column) const {
  if (isNull(column)) nullError(column);
  return sqlcipher().columnDouble(stmt_, column);
}

std::string Statement::getText(int column) const {
  if (isNull(column)) nullError(column);
  const auto* text = reinterpret_cast<const char*>(sqlcipher().columnText(stmt_, column));
  // The byte count is taken after the text, so it measures the text form that columnText produced.
  int size = sqlcipher().columnBytes(stmt_, column);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

Bytes Statement::getBytes(int column) const {
  if (isNull(column)) nullError(column);
  const auto* bytes = static_cast<const char*>(sqlcipher().columnBlob(stmt_, column));
  int size = sqlcipher().columnBytes(stmt_, column);
  // A zero-length blob can come back as a null pointer, and it is returned as empty Bytes.
  return bytes ? Bytes(std::string(bytes, static_cast<std::size_t>(size))) : Bytes();
}

std::optional<std::int64_t> Statement::getOptionalInt64(int column) const {
  if (isNull(column)) return std::nullopt;
  return sqlcipher().columnInt64(stmt_, column);
}

std::optional<double> Statement::getOptionalDouble(int column) const {
  if (isNull(column)) return std::nullopt;
  return sqlcipher().columnDouble(stmt_, column);
}

std::optional<std::string> Statement::getOptionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return getText(column);
}

}  // namespace vidaroradi::data
