#pragma once

// A small RAII layer over the SQLite C API: a connection, a prepared statement with
// bind/step/get, and one error type. Values always travel as bound parameters; only fixed
// identifiers are ever written into statement text.

#include <sqlcipher/sqlite3.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vidaroradi::data {

// An error reported by the engine (or a value that the engine handed back in a form the
// program cannot use), with the engine's message and its extended result code.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int extendedCode, const std::string& message)
      : std::runtime_error(message), extendedCode_(extendedCode) {}

  int extendedCode() const { return extendedCode_; }
  // The primary result code: the low 8 bits of the extended one (26 = SQLITE_NOTADB).
  int primaryCode() const { return extendedCode_ & 0xff; }

 private:
  int extendedCode_;
};

// Bytes that are stored as a BLOB (a text stays a TEXT). Reading takes either.
struct Bytes {
  Bytes() = default;
  Bytes(std::string bytes) : data(std::move(bytes)) {}  // NOLINT: implicit on purpose
  Bytes(const char* text) : data(text) {}               // NOLINT: implicit on purpose
  operator std::string_view() const { return data; }    // NOLINT: implicit on purpose

  std::string data;
  bool operator==(const Bytes&) const = default;
};

// A value as SQLite stores it: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

class Statement;

// One open database connection. Move-only; closes on destruction.
class Connection {
 public:
  // Opens (and by default creates) the file. Throws SqliteError.
  static Connection open(const std::string& path,
                         int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);

  Connection() = default;
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  bool isOpen() const { return db_ != nullptr; }
  void close();

  // Runs one or more statements without parameters (schema text, pragmas).
  void exec(std::string_view sql);

  Statement prepare(std::string_view sql);

  // Prepares, binds the arguments to ?1, ?2, … and runs the statement to its end.
  // Returns the number of rows changed.
  template <class... Args>
  int execute(std::string_view sql, Args&&... args);

  // Prepares and binds; the caller steps through the rows.
  template <class... Args>
  Statement query(std::string_view sql, Args&&... args);

  std::int64_t lastInsertRowId() const;
  int changes() const;
  bool inTransaction() const;
  sqlite3* handle() const { return db_; }

  // Throws SqliteError with the connection's current message for a failed result code.
  [[noreturn]] void fail(int resultCode) const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// One prepared statement. Move-only; finalizes on destruction. Indices: parameters from 1,
// result columns from 0 (as in SQLite).
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept
      : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  template <std::integral I>
  Statement& bind(int index, I value) {
    return bindInt64(index, static_cast<std::int64_t>(value));
  }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, const Bytes& value);
  Statement& bind(int index, std::nullopt_t) { return bindNull(index); }
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bindNull(index);
  }
  Statement& bind(int index, const SqlValue& value);
  Statement& bindInt64(int index, std::int64_t value);
  Statement& bindNull(int index);

  // Binds the arguments to ?1, ?2, … in order.
  template <class... Args>
  Statement& bindAll(Args&&... args) {
    int index = 0;
    (bind(++index, std::forward<Args>(args)), ...);
    return *this;
  }

  // Advances to the next row: true when a row is there, false when done. Throws SqliteError.
  bool step();
  // Runs the statement to its end (for statements without result rows).
  void run();
  void reset();

  int columnCount() const;
  std::string columnName(int column) const;
  bool isNull(int column) const;
  // These throw SqliteError (SQLITE_MISMATCH) for NULL: a NULL where a value must be is an
  // error of the data, never silently 0 or "".
  std::int64_t getInt64(int column) const;
  double getDouble(int column) const;
  std::string getText(int column) const;
  // The bytes of a BLOB or a TEXT.
  Bytes getBytes(int column) const;
  std::optional<std::int64_t> getOptionalInt64(int column) const;
  std::optional<double> getOptionalDouble(int column) const;
  std::optional<std::string> getOptionalText(int column) const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  void check(int resultCode) const;
  [[noreturn]] void nullError(int column) const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

template <class... Args>
int Connection::execute(std::string_view sql, Args&&... args) {
  Statement statement = prepare(sql);
  statement.bindAll(std::forward<Args>(args)...);
  statement.run();
  return changes();
}

template <class... Args>
Statement Connection::query(std::string_view sql, Args&&... args) {
  Statement statement = prepare(sql);
  statement.bindAll(std::forward<Args>(args)...);
  return statement;
}

}  // namespace vidaroradi::data
