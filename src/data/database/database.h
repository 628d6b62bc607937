#pragma once

// AppDatabase: the one database of the program, with its worker thread, its schema and the
// change notification that drives the live queries.
//
// How repositories use it (all calls on the UI thread):
//
//   // A read: the closure runs on the worker; its value arrives as a Task.
//   Task<std::vector<Student>> students = db->read([classId](ReadContext& ctx) {
//     return ctx.select<Student>("WHERE \"class_id\" = ? ORDER BY \"last_name\"", classId);
//   });
//
//   // A write: one transaction (BEGIN … COMMIT, ROLLBACK on any exception). The context
//   // records which tables were changed; after COMMIT that set, deletions widened along the
//   // cascades, is published on the UI thread before the Task completes. Nothing is
//   // published when the transaction rolls back.
//   Task<std::int64_t> id = db->write([](WriteContext& ctx) {
//     return ctx.insert(StudentPatch{.classId = 3, .firstName = "Ada", .lastName = "L."});
//   });
//
// Nested transactions: a transaction is a closure over a WriteContext, and code that wants
// "a transaction" inside another one takes that context as a parameter (for example a class
// writer that stores a checkpoint and then runs a repository's worker-side action). Such code
// joins the outer transaction. WriteContext::nested() puts a savepoint around a part: if the
// part throws, its rows are undone and the exception goes on; the outer transaction decides
// whether to catch it and go on. Never call db->write() from inside a closure: that queues a
// second job, which runs only after the current one.
//
// Worker closures must not hold the AppDatabase itself (a shared_ptr captured into a read
// or write): the last reference could then be dropped on the worker, which cannot join
// itself. Capture ids and values; the closure gets its context as a parameter.
//
// Live queries over tables are in live_query.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/async/observable.h"
#include "data/async/task.h"
#include "data/database/change_set.h"
#include "data/database/database_file.h"
#include "data/database/database_worker.h"
#include "data/database/schema.h"
#include "data/database/sqlite.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

// What a closure on the worker may do outside a transaction: read.
class ReadContext {
 public:
  explicit ReadContext(Connection& connection) : connection_(&connection) {}

  Connection& connection() const { return *connection_; }

  // SELECT <every column of Row> FROM "<table>" <clause>, with the arguments bound to the
  // clause's parameters in order. Throws when a row cannot be read (see tables.h).
  template <class Row, class... Args>
  std::vector<Row> select(std::string_view clause = {}, Args&&... args) const {
    auto statement = connection_->query(selectSql<Row>(clause), std::forward<Args>(args)...);
    std::vector<Row> rows;
    while (statement.step()) rows.push_back(Row::read(statement));
    return rows;
  }

  // The first row of such a select, or none.
  template <class Row, class... Args>
  std::optional<Row> selectOne(std::string_view clause = {}, Args&&... args) const {
    auto statement = connection_->query(selectSql<Row>(clause), std::forward<Args>(args)...);
    if (!statement.step()) return std::nullopt;
    return Row::read(statement);
  }

  // The row with this id (tables with an "id" column), or none.
  template <class Row>
  std::optional<Row> findById(std::int64_t id) const {
    return selectOne<Row>("WHERE \"id\" = ?", id);
  }

 private:
  template <class Row>
  static std::string selectSql(std::string_view clause) {
    const TableSchema& schema = tableSchema<Row>();
    std::string sql = "SELECT " + schema.selectList() + " FROM \"" + std::string(schema.name) +
                      "\"";
    if (!clause.empty()) sql += " " + std::string(clause);
    return sql;
  }

  Connection* connection_;
};

// The parent that an inserted row belongs to, for the leaf tables that a live gradebook
// patches instead of reloading: an exam's grade entries, a subject's term grades.
template <class Patch>
std::optional<std::int64_t> scopeOf(const Patch&) {
  return std::nullopt;
}
inline std::optional<std::int64_t> scopeOf(const GradeEntryPatch& patch) {
  return patch.examId.given() ? std::optional(*patch.examId) : std::nullopt;
}
inline std::optional<std::int64_t> scopeOf(const TermGradePatch& patch) {
  return patch.subjectId.given() ? std::optional(*patch.subjectId) : std::nullopt;
}
inline std::optional<std::int64_t> scopeOf(const LessonEntryPatch& patch) {
  return patch.lessonId.given() ? std::optional(*patch.lessonId) : std::nullopt;
}

// What a closure inside a transaction may do: read, write, and record its changes. The
// helpers record their changes themselves; hand-written statements go through execute()
// with the table and kind they change.
class WriteContext : public ReadContext {
 public:
  enum class OnConflict { abort, replace };

  explicit WriteContext(Connection& connection) : ReadContext(connection) {}

  // INSERT of the given columns (absent ones take their defaults). A missing required
  // column throws std::invalid_argument naming the field before any SQL runs. With
  // OnConflict::replace a row with the same key is replaced (INSERT OR REPLACE, which the
  // engine does as delete + insert). Returns the new rowid.
  template <class Patch>
  std::int64_t insert(const Patch& patch, OnConflict conflict = OnConflict::abort) {
    using Row = typename Patch::Row;
    auto columns = insertColumns(patch);
    const auto& schema = tableSchema<Row>();
    std::string names;
    std::string marks;
    for (const auto& column : columns) {
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += "\"" + std::string(column.column) + "\"";
      marks += "?";
    }
    std::string sql = conflict == OnConflict::replace ? "INSERT OR REPLACE INTO \""
                                                      : "INSERT INTO \"";
    sql += std::string(schema.name) + "\"";
    sql += columns.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
    auto statement = connection().prepare(sql);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      statement.bind(static_cast<int>(i + 1), columns[i].value);
    }
    statement.run();
    if (auto scope = scopeOf(patch)) {
      changes_.recordScoped(schema.name, ChangeKind::insert, *scope);
      // The replaced row has the same key, so the same parent.
      if (conflict == OnConflict::replace) {
        changes_.recordScoped(schema.name, ChangeKind::remove, *scope);
      }
    } else {
      changes_.record(schema.name, ChangeKind::insert);
      if (conflict == OnConflict::replace) changes_.record(schema.name, ChangeKind::remove);
    }
    return connection().lastInsertRowId();
  }

  // UPDATE of the given columns of the rows matching `where` (a fixed condition with ?
  // parameters, bound to the arguments after the column values). An empty patch changes
  // nothing. Returns the number of rows changed.
  template <class Patch, class... Args>
  int update(const Patch& patch, std::string_view where, Args&&... args) {
    using Row = typename Patch::Row;
    auto columns = updateColumns(patch);
    if (columns.empty()) return 0;
    const auto& schema = tableSchema<Row>();
    std::string sql = "UPDATE \"" + std::string(schema.name) + "\" SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += "\"" + std::string(columns[i].column) + "\" = ?";
    }
    sql += " WHERE " + std::string(where);
    auto statement = connection().prepare(sql);
    int index = 0;
    for (const auto& column : columns) statement.bind(++index, column.value);
    (statement.bind(++index, std::forward<Args>(args)), ...);
    statement.run();
    int changed = connection().changes();
    if (changed > 0) changes_.record(schema.name, ChangeKind::update);
    return changed;
  }

  // The same for rows that all belong to one parent, which `where` must select by itself:
  // reported with that parent as its scope (see removeScoped).
  template <class Patch, class... Args>
  int updateScoped(std::int64_t scope, const Patch& patch, std::string_view where,
                   Args&&... args) {
    ChangeSet before = changes_;
    const int changed = update(patch, where, std::forward<Args>(args)...);
    if (changed > 0) {
      changes_ = std::move(before);
      changes_.recordScoped(tableSchema<typename Patch::Row>().name, ChangeKind::update, scope);
    }
    return changed;
  }

  template <class Patch>
  int updateById(std::int64_t id, const Patch& patch) {
    return update(patch, "\"id\" = ?", id);
  }

  // DELETE FROM the table of Row WHERE `where`. Returns the number of rows deleted.
  template <class Row, class... Args>
  int remove(std::string_view where, Args&&... args) {
    const auto& schema = tableSchema<Row>();
    int changed = connection().execute(
        "DELETE FROM \"" + std::string(schema.name) + "\" WHERE " + std::string(where),
        std::forward<Args>(args)...);
    if (changed > 0) changes_.record(schema.name, ChangeKind::remove);
    return changed;
  }

  // The same for rows that all belong to one parent, which `where` must select by itself
  // (an exam's grade entries, a subject's term grades): the change is reported with that
  // parent as its scope, so a reader may re-read just the parent's rows.
  template <class Row, class... Args>
  int removeScoped(std::int64_t scope, std::string_view where, Args&&... args) {
    const auto& schema = tableSchema<Row>();
    int changed = connection().execute(
        "DELETE FROM \"" + std::string(schema.name) + "\" WHERE " + std::string(where),
        std::forward<Args>(args)...);
    if (changed > 0) changes_.recordScoped(schema.name, ChangeKind::remove, scope);
    return changed;
  }

  template <class Row>
  int removeById(std::int64_t id) {
    return remove<Row>("\"id\" = ?", id);
  }

  // A hand-written statement that changes `table` in the way `kind` says (recorded when it
  // changed at least one row). Returns the number of rows changed.
  template <class... Args>
  int execute(std::string_view table, ChangeKind kind, std::string_view sql, Args&&... args) {
    int changed = connection().execute(sql, std::forward<Args>(args)...);
    if (changed > 0) changes_.record(table, kind);
    return changed;
  }

  // For changes made through connection() directly.
  void markChanged(std::string_view table, ChangeKind kind) { changes_.record(table, kind); }

  // Runs fn(*this) inside a savepoint of the current transaction: when fn throws, what it
  // wrote is undone and the exception propagates.
  template <class F>
  auto nested(F&& fn) -> std::invoke_result_t<F&, WriteContext&> {
    std::string name = "nested_" + std::to_string(++depth_);
    ChangeSet before = changes_;
    connection().exec("SAVEPOINT \"" + name + "\"");
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, WriteContext&>>) {
        fn(*this);
        connection().exec("RELEASE \"" + name + "\"");
        --depth_;
      } else {
        auto result = fn(*this);
        connection().exec("RELEASE \"" + name + "\"");
        --depth_;
        return result;
      }
    } catch (...) {
      --depth_;
      try {
        connection().exec("ROLLBACK TO \"" + name + "\"");
        connection().exec("RELEASE \"" + name + "\"");
      } catch (...) {
        // The outer transaction rolls back anyway when this failure reaches it.
      }
      changes_ = std::move(before);
      throw;
    }
  }

  // What this transaction changed so far (not yet widened).
  const ChangeSet& changes() const { return changes_; }

 private:
  ChangeSet changes_;
  int depth_ = 0;
};

class AppDatabase : public std::enable_shared_from_this<AppDatabase> {
 public:
  static constexpr int schemaVersion = kSchemaVersion;

  // A database over the file, opened with the key (none or "": a plain file) on its own
  // worker when the first job runs. The setup step and the schema (creation, upgrade) run
  // before the first statement of any caller; a failure there fails that job and the next
  // job tries again. Usually reached through openDatabaseFile (database_file.h). The page
  // check of the first opening runs as `pageCheck` says (database_file.h).
  static std::shared_ptr<AppDatabase> open(std::string file, std::optional<std::string> key,
                                           PageCheck pageCheck = PageCheck::atOpening);

  // Completes once the first opening's page check has passed, or fails with its finding
  // (UntrustedDatabaseError), or with "Database is closed" when the database closed before
  // the check ran; never completes while no opening has succeeded.
  Task<void> pagesChecked() const { return pagesChecked_.task(); }
  // Runs a pending page check now, after the jobs queued before, and fails with its finding.
  Task<void> checkPagesNow() {
    return worker_->run([](Connection&) {}, JobAccess::mayWrite);
  }

  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  const std::string& file() const { return file_; }

  // The eleven tables.
  static const TableSchema& schoolClasses() { return tableSchema<SchoolClass>(); }
  static const TableSchema& students() { return tableSchema<Student>(); }
  static const TableSchema& subjects() { return tableSchema<Subject>(); }
  static const TableSchema& tracks() { return tableSchema<Track>(); }
  static const TableSchema& exams() { return tableSchema<Exam>(); }
  static const TableSchema& gradeEntries() { return tableSchema<GradeEntry>(); }
  static const TableSchema& termGrades() { return tableSchema<TermGrade>(); }
  static const TableSchema& distributionPresets() { return tableSchema<DistributionPreset>(); }
  static const TableSchema& checkpoints() { return tableSchema<Checkpoint>(); }
  static const TableSchema& lessons() { return tableSchema<Lesson>(); }
  static const TableSchema& lessonEntries() { return tableSchema<LessonEntry>(); }

  // fn(ReadContext&) on the worker, outside a transaction; its value on the UI thread.
  template <class F, class T = std::invoke_result_t<F&, ReadContext&>>
  Task<T> read(F fn) {
    return worker_->run(
        [fn = std::move(fn)](Connection& connection) mutable -> T {
          ReadContext context(connection);
          return fn(context);
        },
        JobAccess::reads);
  }

  // fn(WriteContext&) in one transaction on the worker. After COMMIT the changed tables are
  // published (onChange), then the Task completes; on any exception the transaction rolls
  // back, nothing is published and the Task fails.
  template <class F, class T = std::invoke_result_t<F&, WriteContext&>>
  Task<T> write(F fn) {
    TaskSource<T> source;
    worker_->post([source, fn = std::move(fn), listeners = std::weak_ptr(changeListeners_)](
                      ConnectionSlot& slot) mutable {
      try {
        Connection& connection = slot.get();
        WriteContext context(connection);
        if constexpr (std::is_void_v<T>) {
          inTransaction(connection, [&] { fn(context); });
          publish(listeners, context.changes().widened(), [source]() mutable {
            source.setValue();
          });
        } else {
          auto value =
              std::make_shared<T>(inTransaction(connection, [&] { return fn(context); }));
          publish(listeners, context.changes().widened(), [source, value]() mutable {
            source.setValue(std::move(*value));
          });
        }
      } catch (...) {
        auto error = std::current_exception();
        postToMainLoop([source, error]() mutable { source.setException(error); });
      }
    });
    return source.task();
  }

  // Called on the UI thread with the widened changes of every committed write.
  [[nodiscard]] Subscription onChange(std::function<void(const ChangeSet&)> listener) {
    return changeListeners_->add(std::move(listener));
  }

  // Sets, changes or removes the file's key (none or "": a plain file), keeping this object:
  // the worker reopens the connection on the new file and every holder keeps its reference.
  // Encrypted → encrypted is a rekey in place; plain ↔ encrypted writes an exported copy
  // beside the file and renames it over the old one. A failure leaves the old file, key and
  // connection in place. A key holding a NUL character is refused (std::invalid_argument).
  Task<void> changeKey(std::optional<std::string> newKey);

  // Closes the connection after the jobs queued before; later jobs fail.
  Task<void> close() { return worker_->close(); }

  DatabaseWorker& worker() { return *worker_; }

 private:
  AppDatabase(std::string file, std::optional<std::string> key, PageCheck pageCheck);

  template <class Done>
  static void publish(const std::weak_ptr<Listeners<ChangeSet>>& listeners, ChangeSet changes,
                      Done done) {
    postToMainLoop([listeners, changes = std::move(changes), done]() mutable {
      // Live queries queue their reloads before the writer resumes, so a read the writer
      // starts next already sees them ahead in the queue.
      if (!changes.empty()) {
        if (auto list = listeners.lock()) list->notify(changes);
      }
      done();
    });
  }

  OpenedConnection openConnection();
  void changeKeyOnWorker(ConnectionSlot& slot, const std::optional<std::string>& newKey);

  const std::string file_;
  std::optional<std::string> key_;  // touched only on the worker after construction
  PageCheck firstPageCheck_;        // the same; every later opening checks at once
  TaskSource<void> pagesChecked_;   // completed on the UI thread
  std::shared_ptr<Listeners<ChangeSet>> changeListeners_ =
      std::make_shared<Listeners<ChangeSet>>();
  std::unique_ptr<DatabaseWorker> worker_;  // last: stops first, while the rest still lives
};

}  // namespace vidaroradi::data
