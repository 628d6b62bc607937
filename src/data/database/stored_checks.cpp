/*
 * Compares a database file with what this program would have written. First, the text of every
 * table and index in sqlite_master is checked against the layouts that definitionsAt builds for
 * each possible creation version. Then every stored value is checked against the per-table rules
 * and the cross-table rules. Table texts are rebuilt from the table schemas plus the list of later
 * additions, because ALTER TABLE leaves an added column at the end of the stored statement.
 * canonicalDefinition makes differences of spelling irrelevant. The value checks build their
 * SELECTs from the expected column names, so they rely on the definitions having passed. Any
 * mismatch ends in an UntrustedDatabaseError.
 */
#include "data/database/stored_checks.h"

#include <algorithm>
#include <cctype>

#include "data/database/database_file.h"
#include "data/database/schema.h"
#include "data/database/schema_rules.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

namespace {

using Kind = SchemaAddition::Kind;

// Wraps the name in double quotes without escaping anything inside it; it is only given names from
// the schema constants.
std::string quotedName(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Passing each byte through unsigned char keeps std::tolower defined for bytes above 127; those
// bytes come back unchanged.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The declaration of a column as ALTER TABLE … ADD COLUMN appends it: the engine inserts
// ", " and the column's text before the closing parenthesis of the stored statement.
std::string columnText(const ColumnSchema& column) {
  return quotedName(column.name) + " " + std::string(column.declaration);
}

// Rebuilds the CREATE TABLE text that a file created at `created` holds after upgrades up to
// `version`. It lists the columns that existed when the table was made, then the key clause, then
// the columns added later, in the order of schemaAdditions. Example: a table since 1 with one
// column since 3, created at 2 and now at version 4. Then made = 2, so the column is left out of
// the first list, and it is appended after the key clause because its addition version 3 lies in
// (2, 4].
std::string tableDefinition(const TableSchema& table, int created, int version) {
  const int made = std::max(created, tableSince(table.name));
  std::string sql = "CREATE TABLE " + quotedName(table.name) + " (";
  bool first = true;
  for (const auto& column : table.columns) {
    if (columnSince(table.name, column.name) > made) continue;
    if (!first) sql += ", ";
    first = false;
    sql += columnText(column);
  }
  if (!table.keyClause.empty()) sql += ", " + std::string(table.keyClause);
  for (const auto& added : schemaAdditions()) {
    if (added.kind != Kind::column || added.table != table.name || added.version <= made ||
        added.version > version) {
      continue;
    }
    // Only the declaration from table.columns is used, so an addition that names no column of this
    // table adds nothing.
    for (const auto& column : table.columns) {
      if (column.name == added.name) sql += ", " + columnText(column);
    }
  }
  return sql + ")";
}

// One row of sqlite_master; sql is empty for an object the engine stores without text, such as the
// automatic index of a composite key.
struct StoredObject {
  std::string type;
  std::string table;
  std::optional<std::string> sql;
};

std::map<std::string, StoredObject> storedObjects(Connection& connection) {
  std::map<std::string, StoredObject> objects;
  auto rows = connection.prepare(
      "SELECT \"type\", \"name\", \"tbl_name\", \"rootpage\", \"sql\" FROM sqlite_master");
  // NULL type, name or table name become empty texts, which then match no expected object.
  while (rows.step()) {
    const std::string type = rows.isNull(0) ? "" : rows.getText(0);
    const std::string name = rows.isNull(1) ? "" : rows.getText(1);
    // A virtual table, a view or a trigger has no pages of its own; none is ours.
    if (rows.isNull(3) || rows.getInt64(3) <= 0) {
      throw UntrustedDatabaseError("The database contains unexpected objects");
    }
    // The map is keyed by name, so a second object with a name already seen is rejected rather
    // than overwriting the first.
    if (!objects.emplace(name, StoredObject{type, rows.isNull(2) ? "" : rows.getText(2),
                                            rows.getOptionalText(4)})
             .second) {
      throw UntrustedDatabaseError("The database contains unexpected objects");
    }
  }
  return objects;
}

// How the file differs from a layout: an object the layout lacks, or one of the layout's
// objects missing or with another definition.
struct Difference {
  std::string name;
  bool unexpected = false;
  bool index = false;
};

// Returns the first difference found, or nothing when the file matches. It checks in order: a
// stored name the layout lacks, then a missing object or one of the wrong type or text, tables
// before indexes. Texts are compared in canonical form. An expected entry without text matches
// only a stored object that also has none.
std::optional<Difference> difference(
    const std::map<std::string, StoredObject>& stored,
    const std::map<std::string, std::optional<std::string>>& expected) {
  for (const auto& [name, object] : stored) {
    if (!expected.contains(name)) return Difference{name, true, object.type == "index"};
  }
  // Tables first: a missing table also lacks the index of its key.
  for (const bool indexes : {false, true}) {
    for (const auto& [name, definition] : expected) {
      // An entry without text, or one whose text starts with CREATE INDEX, counts as an index;
      // everything else counts as a table.
      const bool isIndex = !definition || definition->starts_with("CREATE INDEX");
      if (isIndex != indexes) continue;
      const auto it = stored.find(name);
      if (it == stored.end()) return Difference{name, false, isIndex};
      const StoredObject& object = it->second;
      if (object.type != (isIndex ? "index" : "table")) return Difference{name, false, isIndex};
      if (!definition) {
        // The engine's own index of a composite key: no text of its own.
        if (object.sql) return Difference{name, false, true};
      } else if (!object.sql ||
                 canonicalDefinition(*object.sql) != canonicalDefinition(*definition)) {
        return Difference{name, false, isIndex};
      }
    }
  }
  return std::nullopt;
}

// The value a column added later has in every row of a file from before: its default.
std::string defaultExpression(std::string_view declaration) {
  // Examples: "INTEGER NOT NULL DEFAULT 0 CHECK (…)" gives "0"; "TEXT NOT NULL DEFAULT ''" gives
  // "''"; "DEFAULT (CAST(… AS INTEGER))" gives the whole balanced parenthesis; a declaration
  // without DEFAULT gives "NULL".
  const auto at = declaration.find("DEFAULT ");
  if (at == std::string_view::npos) return "NULL";
  std::string_view rest = declaration.substr(at + 8);
  std::size_t end = 0;
  // Counts nesting so that inner parentheses, as in a CAST around strftime, stay in the
  // expression; end lands on the matching close and is then moved past it.
  if (rest.starts_with('(')) {
    int depth = 0;
    for (; end < rest.size(); ++end) {
      if (rest[end] == '(') ++depth;
      if (rest[end] == ')' && --depth == 0) break;
    }
    ++end;
  } else if (rest.starts_with('\'')) {
    end = 1;
    while (end < rest.size()) {
      if (rest[end] == '\'' && (end + 1 >= rest.size() || rest[end + 1] != '\'')) break;
      end += rest[end] == '\'' ? 2 : 1;
    }
    ++end;
  } else {
    // A bare default ends at the next space; with no space, find gives npos, and the min below
    // then takes the rest, as with "DEFAULT 1.0".
    end = rest.find(' ');
  }
  return std::string(rest.substr(0, std::min(end, rest.size())));
}

// Builds an SQL condition that holds when the column's storage type is one this program writes.
// NULL passes for every kind here, and nullability is left to the declarations and the rules.
// BYTES also accepts TEXT, because getBytes reads either. A date-time must be an INTEGER between
// the two stored-second limits.
std::string storageCondition(const ColumnSchema& column) {
  const std::string name = quotedName(column.name);
  const std::string type = "typeof(" + name + ")";
  switch (column.kind) {
    case StoredKind::integer: return type + " IN ('integer', 'null')";
    case StoredKind::real: return type + " IN ('real', 'null')";
    case StoredKind::text: return type + " IN ('text', 'null')";
    case StoredKind::bytes: return type + " IN ('text', 'blob', 'null')";
    case StoredKind::dateTime:
      return "(" + type + " = 'null' OR (" + type + " = 'integer' AND " + name + " BETWEEN " +
             std::to_string(kFirstStoredSecond) + " AND " + std::to_string(kLastStoredSecond) +
             "))";
  }
  // Reached only for a kind the switch does not list; "0" makes NOT (0) true, so every row of the
  // table fails.
  return "0";
}

// Gives 0 when the query returns no row or a NULL first column.
std::int64_t countOf(Connection& connection, std::string_view sql) {
  auto statement = connection.prepare(sql);
  return statement.step() && !statement.isNull(0) ? statement.getInt64(0) : 0;
}

// Checks one table in two passes. The first is one count query over the storage types of the
// columns the file has. The second reads every row and runs rules.check on it. A column added
// after the file's version is selected as its default expression, so the rules see rows in the
// current column order with the value that such a row would get on upgrade.
void checkTable(Connection& connection, const TableRules& rules, int version) {
  const TableSchema& table = *rules.table;
  std::string storage;
  std::string columns;
  for (const auto& column : table.columns) {
    if (!columns.empty()) columns += ", ";
    if (columnSince(table.name, column.name) > version) {
      columns += defaultExpression(column.declaration);
      continue;
    }
    columns += quotedName(column.name);
    if (!storage.empty()) storage += " AND ";
    storage += storageCondition(column);
  }
  // Before a row is read: a date-time far outside the years the program shows would overflow
  // on the way to microseconds.
  if (countOf(connection, "SELECT count(*) FROM " + quotedName(table.name) + " WHERE NOT (" +
                              storage + ")") != 0) {
    throw UntrustedDatabaseError("The table " + std::string(table.name) +
                                 " holds a value of a type the program never writes");
  }
  // Rows are only read after the storage pass, so every getter here meets a value of an expected
  // type.
  auto rows = connection.prepare("SELECT " + columns + " FROM " + quotedName(table.name));
  while (rows.step()) {
    if (const auto problem = rules.check(rows)) {
      throw UntrustedDatabaseError("The table " + std::string(table.name) +
                                   " holds a value the program never writes: " + *problem);
    }
  }
}

}  // namespace

// Splits the statement into tokens and joins them with single spaces. Words and quoted identifiers
// are lower-cased, and identifier quotes are dropped; literals and punctuation are kept as
// written. Example: 'CREATE TABLE "Foo" (a  INTEGER DEFAULT 1.0)' becomes 'create table foo ( a
// integer default 1.0 )'.
std::string canonicalDefinition(std::string_view sql) {
  std::string out;
  std::size_t i = 0;
  auto token = [&out](std::string_view text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'') {
      // A string literal stays as it is, its doubled quotes included.
      std::size_t end = i + 1;
      while (end < sql.size()) {
        if (sql[end] == '\'') {
          if (end + 1 < sql.size() && sql[end + 1] == '\'') {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // For an unterminated literal, end reaches sql.size(); substr clamps the length, and i
      // becomes size() + 1, which ends the loop.
      token(sql.substr(i, end + 1 - i));
      i = end + 1;
    } else if (c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      // An unclosed identifier quote takes the rest of the text as the identifier, and i again
      // moves past the end.
      std::size_t end = sql.find(close, i + 1);
      if (end == std::string_view::npos) end = sql.size();
      token(lower(sql.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      // Dots stay inside a word, so a number such as 1.0 and a qualified name such as a.b each
      // form one token.
      while (end < sql.size() &&
             (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' ||
              sql[end] == '.')) {
        ++end;
      }
      token(lower(sql.substr(i, end - i)));
      i = end;
    } else {
      // Any other character, such as a parenthesis, comma or operator, becomes a token of its own.
      token(sql.substr(i, 1));
      ++i;
    }
  }
  return out;
}

// Lists the layout a file of this version holds. sqlite_sequence is included, which the engine
// creates with the first AUTOINCREMENT table. Then every table that exists at `version`, rebuilt
// for the creation version; the engine's index of each composite key, without text; and each index
// that exists at `version`. emplace keeps the first entry for a name.
std::map<std::string, std::optional<std::string>> definitionsAt(int created, int version) {
  std::map<std::string, std::optional<std::string>> definitions;
  definitions.emplace("sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)");
  for (const TableSchema* table : allTableSchemas()) {
    if (tableSince(table->name) > version) continue;
    definitions.emplace(std::string(table->name), tableDefinition(*table, created, version));
    if (!table->keyClause.empty()) {
      definitions.emplace("sqlite_autoindex_" + std::string(table->name) + "_1", std::nullopt);
    }
  }
  for (const IndexSchema& index : allIndexSchemas()) {
    if (indexSince(index.name) <= version) {
      definitions.emplace(std::string(index.name), index.storedSql());
    }
  }
  return definitions;
}

// The version is checked before any object is read: a version above kSchemaVersion gets its own
// error type, and a negative one is rejected. A file at version 0 counts as new and must be empty.
void verifySchemaDefinitions(Connection& connection) {
  const int version = userVersion(connection);
  if (version > kSchemaVersion) {
    throw NewerDatabaseError("The database was written by a newer program (version " +
                             std::to_string(version) + ")");
  }
  if (version < 0) throw UntrustedDatabaseError("The database has an invalid version");
  const auto stored = storedObjects(connection);
  if (version == 0) {
    if (!stored.empty()) throw UntrustedDatabaseError("The database holds tables but no version");
    return;
  }
  // A file made at any earlier version and upgraded since is as good as a new one.
  std::optional<Difference> differs;
  // Tries each creation version from the current one down to 1 and accepts the file on the first
  // layout that matches. The difference kept for the message is the one against a file created at
  // the current version, which is the first one tried.
  for (int created = version; created >= 1; --created) {
    const auto found = difference(stored, definitionsAt(created, version));
    if (!found) return;
    if (!differs) differs = found;
  }
  if (differs->unexpected) {
    throw UntrustedDatabaseError("The database contains unexpected objects (" + differs->name +
                                 ")");
  }
  throw UntrustedDatabaseError(std::string(differs->index ? "The index " : "The table ") +
                               differs->name + " is missing or differs from the program's");
}

// Runs in a set order: each table's own values, then the rules across tables that exist at this
// version, then the references. Tables newer than the file's version are skipped, since the file
// does not have them.
void verifyStoredValues(Connection& connection) {
  const int version = userVersion(connection);
  for (const TableRules& rules : allTableRules()) {
    if (tableSince(rules.table->name) <= version) checkTable(connection, rules, version);
  }
  for (const CrossTableRule& rule : crossTableRules()) {
    if (rule.since <= version && countOf(connection, rule.violations) != 0) {
      throw UntrustedDatabaseError("The database holds " + std::string(rule.what));
    }
  }
  auto orphans = connection.prepare("PRAGMA foreign_key_check");
  if (orphans.step()) {
    throw UntrustedDatabaseError("The table " + orphans.getText(0) +
                                 " refers to a row that is missing");
  }
}

}  // namespace vidaroradi::data
