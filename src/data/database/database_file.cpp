#include "data/database/database_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "data/database/database.h"
#include "data/database/schema.h"
#include "data/database/stored_checks.h"
#include "data/database/sqlite_functions.h"

namespace vidaroradi::data {

namespace {

constexpr std::array<char, 16> kSqliteHeader{'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                             'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

constexpr std::uintmax_t kCipherPageSize = 1024;

// The cipher settings every encrypted file of ours is written and read with (the 3.x
// defaults), stated so that a later engine with other defaults still reads our files:
// compatibility 3 selects them all on 4.x and is ignored by 3.x.
void pinCipherSettings(Connection& connection, std::string_view schema) {
  std::string prefix = schema.empty() ? "" : "\"" + std::string(schema) + "\".";
  connection.exec("PRAGMA " + prefix + "cipher_compatibility = 3");
  connection.exec("PRAGMA " + prefix + "cipher_page_size = " + std::to_string(kCipherPageSize));
  connection.exec("PRAGMA " + prefix + "kdf_iter = 64000");
  connection.exec("PRAGMA " + prefix + "cipher_use_hmac = ON");
}

bool hasKey(const std::optional<std::string>& key) { return key && !key->empty(); }

void syncDescriptor(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
  int rc = ::fsync(fd);
  int error = errno;
  ::close(fd);
  if (rc != 0) throw std::system_error(error, std::generic_category(), "fsync " + path.string());
}

}  // namespace

std::string quoteKey(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

bool isEncryptedDatabaseFile(const std::filesystem::path& file) {
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error) {
    if (!std::filesystem::exists(file)) return false;
    throw std::filesystem::filesystem_error("Cannot read the database file", file, error);
  }
  if (size == 0) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::filesystem::filesystem_error(
        "Cannot read the database file", file,
        std::make_error_code(std::errc::permission_denied));
  }
  std::array<char, 16> head{};
  in.read(head.data(), head.size());
  if (in.bad()) {
    throw std::filesystem::filesystem_error("Cannot read the database file", file,
                                            std::make_error_code(std::errc::io_error));
  }
  return in.gcount() != static_cast<std::streamsize>(head.size()) || head != kSqliteHeader;
}

void checkDatabaseFileKind(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) throw std::filesystem::filesystem_error("Cannot read the database file", file, error);
  if (status.type() == std::filesystem::file_type::symlink) {
    throw NotARegularFileError("The database file is a link");
  }
  if (status.type() != std::filesystem::file_type::regular) {
    throw NotARegularFileError("The database file is no regular file");
  }
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw std::filesystem::filesystem_error("Cannot read the database file", file, error);
  if (size > 0 && size < kSqliteHeader.size()) {
    throw UntrustedDatabaseError("The database file is damaged (" + std::to_string(size) +
                                 " bytes)");
  }
  // An encrypted file of ours is a whole number of pages, so anything else without the plain
  // header is no database at all: asking for its password would never end. A journal beside
  // it may still cut a torn last page away, so then the engine has the last word.
  if (size % kCipherPageSize != 0 && isEncryptedDatabaseFile(file)) {
    auto journal = file;
    journal += "-journal";
    if (!std::filesystem::exists(std::filesystem::symlink_status(journal, error))) {
      throw UntrustedDatabaseError("The database file is damaged (" + std::to_string(size) +
                                   " bytes, not a whole number of pages)");
    }
  }
}

void checkBackupDatabase(const std::filesystem::path& file, bool encrypted,
                         const std::optional<std::string>& key) {
  const auto size = std::filesystem::file_size(file);
  if (encrypted) {
    // Every encrypted file of ours is written with the pinned page size.
    if (size == 0 || size % kCipherPageSize != 0 || !isEncryptedDatabaseFile(file)) {
      throw UntrustedDatabaseError("The backup's database is no encrypted database");
    }
    if (!key) return;
    // The engine takes an empty key for none: the file would be read as a plain one.
    if (key->empty() || key->find('\0') != std::string::npos) throw WrongPasswordException();
  } else if (isEncryptedDatabaseFile(file)) {
    throw UntrustedDatabaseError("The backup's database is no plain database");
  }
  Connection connection = Connection::open(file.string(), SQLITE_OPEN_READONLY);
  int enabled = 0;
  sqlcipher().dbConfig(connection.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &enabled);
  if (encrypted) {
    connection.exec("PRAGMA key = " + quoteKey(*key));
    pinCipherSettings(connection, {});
    try {
      connection.exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
      // Random bytes and a key nobody knows read alike: neither opens with this key.
      if (isNotADatabaseError(std::current_exception())) throw WrongPasswordException();
      throw;
    }
  }
  // The same checks for both: what opens with the key is held to what a plain file is.
  checkDatabaseFromOutside(connection);
}

bool isNotADatabaseError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const SqliteError& e) {
    return e.primaryCode() == SQLITE_NOTADB ||
           std::string_view(e.what()).find("file is not a database") != std::string_view::npos;
  } catch (const std::exception& e) {
    return std::string_view(e.what()).find("file is not a database") != std::string_view::npos;
  } catch (...) {
    return false;
  }
}

Task<std::shared_ptr<AppDatabase>> openDatabaseFile(std::filesystem::path file,
                                                    std::optional<std::string> password,
                                                    PageCheck pageCheck) {
  // A key literal ends at a NUL, and no password of ours holds one (changing to one is
  // refused), so such a password cannot be the right one.
  if (password && password->find('\0') != std::string::npos) throw WrongPasswordException();
  auto database = AppDatabase::open(file.string(), password, pageCheck);
  std::exception_ptr failure;
  try {
    co_await database->read([](ReadContext& context) {
      auto statement = context.connection().prepare("SELECT 1");
      statement.step();
      return statement.getInt64(0);
    });
    co_return database;
  } catch (...) {
    failure = std::current_exception();
  }
  co_await database->close();
  if (password && isNotADatabaseError(failure)) throw WrongPasswordException();
  std::rethrow_exception(failure);
}

Connection openKeyedConnection(const std::string& file, const std::optional<std::string>& key,
                               PageCheck pages) {
  // A connection is used by one thread at a time (the database worker's only on the worker),
  // so the engine need not lock it on every call: that locking was a tenth of the time of
  // large restores.
  Connection connection =
      Connection::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  int enabled = 0;
  sqlcipher().dbConfig(connection.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &enabled);
  if (hasKey(key)) {
    connection.exec("PRAGMA key = " + quoteKey(*key));
    pinCipherSettings(connection, {});
  }
  connection.exec("SELECT count(*) FROM sqlite_master");
  // Before anything is written: a file that fails is left exactly as it came.
  verifyDatabaseObjects(connection);
  if (pages == PageCheck::atOpening) checkDatabasePages(connection);
  connection.exec("PRAGMA journal_mode = DELETE");
  // FULL does not flush the directory after the journal is deleted; EXTRA does, so a
  // committed change survives a power loss.
  connection.exec("PRAGMA synchronous = EXTRA");
  // 16 MiB of page cache (the default is 2 MiB), taken only as pages are used: restoring a
  // large class changes more pages than 2 MiB hold, and spilling them to the file before the
  // commit costs two more syncs of the journal.
  connection.exec("PRAGMA cache_size = -16384");
  return connection;
}

void verifyDatabaseContents(Connection& connection) {
  verifyDatabaseObjects(connection);
  checkDatabasePages(connection);
}

void verifyDatabaseObjects(Connection& connection) {
  // Catches a page whose cell sizes do not fit before the engine reads past it.
  connection.exec("PRAGMA cell_size_check = ON");
  verifySchemaDefinitions(connection);
}

void checkDatabaseFromOutside(Connection& connection) {
  verifyDatabaseContents(connection);
  // A new file has no data: it would replace everything with nothing.
  if (userVersion(connection) < 1) throw UntrustedDatabaseError("The database is empty");
  verifyStoredValues(connection);
}

void checkDatabasePages(Connection& connection) {
  auto check = connection.prepare("PRAGMA quick_check");
  std::string detail;
  while (check.step()) {
    std::string line = check.isNull(0) ? "" : check.getText(0);
    if (line == "ok") continue;
    if (!detail.empty()) detail += "; ";
    detail += line;
  }
  if (!detail.empty()) throw UntrustedDatabaseError("The database is damaged: " + detail);
}

void exportDatabaseCopy(Connection& connection, const std::string& target,
                        const std::optional<std::string>& key) {
  int version = userVersion(connection);
  connection.execute("ATTACH DATABASE ? AS \"export\" KEY ?", target, key.value_or(""));
  try {
    if (hasKey(key)) pinCipherSettings(connection, "export");
    // The copy inserts parents before children in creation order anyway; with the checks
    // off a file from an older program with loose rows still copies whole.
    connection.exec("PRAGMA foreign_keys = OFF");
    connection.exec("SELECT sqlcipher_export('export')");
    connection.exec("PRAGMA foreign_keys = ON");
    // The export leaves the version out.
    connection.exec("PRAGMA \"export\".user_version = " + std::to_string(version));
    connection.exec("DETACH DATABASE \"export\"");
  } catch (...) {
    try {
      connection.exec("PRAGMA foreign_keys = ON");
      connection.exec("DETACH DATABASE \"export\"");
    } catch (...) {
    }
    throw;
  }
  syncFile(target);
}

void syncFile(const std::filesystem::path& file) { syncDescriptor(file, O_RDONLY); }

void syncDirectory(const std::filesystem::path& directory) {
  syncDescriptor(directory, O_RDONLY | O_DIRECTORY);
}

}  // namespace vidaroradi::data
