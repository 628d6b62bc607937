#include "reliability/checks/hostile_database.h"

#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

std::vector<HostileKind> allHostileKinds() {
  return {HostileKind::trigger,        HostileKind::view,         HostileKind::extraTable,
          HostileKind::extraIndex,     HostileKind::lookalikeIndex, HostileKind::virtualTable,
          HostileKind::failingQuickCheck, HostileKind::missingTable, HostileKind::extraColumn,
          HostileKind::newerVersion};
}

std::string hostileKindName(HostileKind kind) {
  switch (kind) {
    case HostileKind::trigger: return "trigger";
    case HostileKind::view: return "view";
    case HostileKind::extraTable: return "extra table";
    case HostileKind::extraIndex: return "extra index";
    case HostileKind::lookalikeIndex: return "index under one of our names";
    case HostileKind::virtualTable: return "virtual table";
    case HostileKind::failingQuickCheck: return "failing quick_check";
    case HostileKind::missingTable: return "missing table";
    case HostileKind::extraColumn: return "extra column";
    case HostileKind::newerVersion: return "user_version too high";
  }
  return "?";
}

void createHostileDatabase(const std::filesystem::path& file, HostileKind kind,
                           const std::optional<std::string>& key) {
  createSampleDatabase(file, key);
  // A connection of its own, without the program's checks: this is the other side.
  Connection connection = Connection::open(file.string());
  if (key) connection.exec("PRAGMA key = " + quoteKey(*key));
  switch (kind) {
    case HostileKind::trigger:
      connection.exec(
          "CREATE TRIGGER \"wipe\" AFTER INSERT ON \"grade_entries\" BEGIN "
          "DELETE FROM \"students\"; END");
      break;
    case HostileKind::view:
      connection.exec("CREATE VIEW \"everyone\" AS SELECT * FROM \"students\"");
      break;
    case HostileKind::extraTable:
      connection.exec("CREATE TABLE \"payload\" (\"data\" BLOB)");
      break;
    case HostileKind::extraIndex:
      connection.exec("CREATE INDEX \"by_name\" ON \"students\" (\"last_name\")");
      break;
    case HostileKind::lookalikeIndex:
      connection.exec("DROP INDEX \"students_class_id\"");
      connection.exec("CREATE INDEX \"students_class_id\" ON \"students\" (\"last_name\")");
      break;
    case HostileKind::virtualTable:
      connection.exec("CREATE VIRTUAL TABLE \"search\" USING fts4(\"text\")");
      break;
    case HostileKind::failingQuickCheck:
      // Two tables on one root page: the names are all ours, the structure is not.
      connection.exec("PRAGMA writable_schema = ON");
      connection.exec(
          "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
          "WHERE name = 'subjects') WHERE name = 'term_grades'");
      connection.exec("PRAGMA writable_schema = OFF");
      break;
    case HostileKind::missingTable:
      connection.exec("DROP TABLE \"term_grades\"");
      break;
    case HostileKind::extraColumn:
      connection.exec("ALTER TABLE \"students\" ADD COLUMN \"note\" TEXT");
      break;
    case HostileKind::newerVersion:
      connection.exec("PRAGMA user_version = 99");
      break;
  }
}

}  // namespace vidaroradi::reliability
