#include "data/database/schema.h"

#include <string>
#include <vector>

#include "data/database/database_worker.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

namespace {

int userVersion(Connection& connection) {
  auto statement = connection.prepare("PRAGMA user_version");
  statement.step();
  return static_cast<int>(statement.getInt64(0));
}

void setUserVersion(Connection& connection, int version) {
  // A pragma takes no parameters; the number is ours, not input.
  connection.exec("PRAGMA user_version = " + std::to_string(version) + ";");
}

void create(Connection& connection) {
  for (const TableSchema* table : allTableSchemas()) connection.exec(table->createStatement());
  connection.execute(
      "INSERT INTO \"distribution_presets\" (\"name\", \"bounds\", \"is_default\") "
      "VALUES (?, ?, 1)",
      "Standard", BoundsConverter::toText({0.92, 0.81, 0.67, 0.5, 0.3}));
}

void upgrade(Connection& connection, int from) {
  if (from < 2) {
    connection.exec(
        "ALTER TABLE \"students\" ADD COLUMN \"avatar_seed\" TEXT NOT NULL DEFAULT ''");
    std::vector<std::int64_t> ids;
    auto select = connection.prepare("SELECT \"id\" FROM \"students\"");
    while (select.step()) ids.push_back(select.getInt64(0));
    auto update =
        connection.prepare("UPDATE \"students\" SET \"avatar_seed\" = ? WHERE \"id\" = ?");
    for (auto id : ids) {
      update.reset();
      update.bindAll(newAvatarSeed(), id);
      update.run();
    }
  }
}

}  // namespace

void applySchema(Connection& connection) {
  int before = userVersion(connection);
  // A file written by a newer program keeps its version: marking it 2 would make that
  // program repeat its own upgrades on data that already has them.
  if (before < kSchemaVersion) {
    inTransaction(connection, [&] {
      if (before == 0) create(connection);
      else upgrade(connection, before);
      setUserVersion(connection, kSchemaVersion);
    });
  }
  // After creation and upgrade, which therefore run with foreign keys off; the pragma is a
  // no-op inside a transaction, so it comes after the commit.
  connection.exec("PRAGMA foreign_keys = ON");
}

}  // namespace vidaroradi::data
