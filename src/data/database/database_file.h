#pragma once

// The database file: telling an encrypted file from a plain one, opening it with or without
// a key, recognising a wrong key, and the file steps of setting or removing a key.

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/async/task.h"
#include "data/database/sqlite.h"

namespace vidaroradi::data {

class AppDatabase;

// A key that does not open the file.
class WrongPasswordException : public std::runtime_error {
 public:
  WrongPasswordException() : std::runtime_error("Wrong password") {}
};

// A file that opens but holds what the program never writes (views, triggers, foreign
// tables or indexes, virtual tables), or that fails the engine's quick check.
class UntrustedDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written by a newer program (its user_version is above ours).
class NewerDatabaseError : public UntrustedDatabaseError {
 public:
  using UntrustedDatabaseError::UntrustedDatabaseError;
};

// The database path names something else than a regular file: a link (also one that points
// nowhere), a directory or a device. The program never writes through it.
class NotARegularFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Before the file is opened: throws NotARegularFileError for a link or anything but a regular
// file, and UntrustedDatabaseError for a file of 1 to 15 bytes (too short for any database,
// plain or encrypted: damaged, not locked) and for a file without the plain header that is no
// whole number of cipher pages (while no journal lies beside it). A missing or empty file
// passes.
void checkDatabaseFileKind(const std::filesystem::path& file);

// Whether the bytes of a backup's database entry can be used, before anything is moved: a
// plain one (`encrypted` false) is opened read-only and must pass checkDatabaseFromOutside.
// An encrypted one without `key` must be a plausible encrypted file (a whole number of pages,
// not a plain database); with `key` it is opened read-only with it and must pass the same
// checkDatabaseFromOutside. Throws WrongPasswordException when the key does not open it (an
// empty key opens nothing), UntrustedDatabaseError otherwise.
void checkBackupDatabase(const std::filesystem::path& file, bool encrypted,
                         const std::optional<std::string>& key = std::nullopt);

// Every check of a database that comes from outside (a backup's), on a connection opened
// read-only (with its key, for an encrypted one) and triggers disabled: the objects and their
// exact definitions, the pages, data present (a version of at least 1), and every value
// against what the program writes (verifyStoredValues). Throws UntrustedDatabaseError.
void checkDatabaseFromOutside(Connection& connection);

// The text as an SQL string literal: in single quotes, each single quote doubled.
std::string quoteKey(std::string_view text);

// True unless the file is missing, empty, or starts with the 16-byte SQLite header
// ("SQLite format 3" and a NUL). A file shorter than 16 bytes counts as encrypted.
bool isEncryptedDatabaseFile(const std::filesystem::path& file);

// Whether the failure is the engine's "not a database" (primary code 26, or a text holding
// "file is not a database").
bool isNotADatabaseError(std::exception_ptr error);

// When the engine's check of every page (PRAGMA quick_check) runs on a file at the current
// version. It reads the whole file, which takes most of the start-up of years of data; the
// checks of what the file holds (its tables, indexes and layout) always run at opening, and
// a file that is created or upgraded is always checked whole first.
//   atOpening         before the first job, as part of opening.
//   beforeFirstWrite  once the worker has been idle for a moment, or before the first job
//                     that may write, whichever comes first; reads may run before it.
//                     A failure makes every later job fail with it (AppDatabase::pagesChecked).
enum class PageCheck { atOpening, beforeFirstWrite };

// Opens the database on its own worker and runs a first query through it, which sets the
// connection up (key, cipher settings, durability) and creates or upgrades the schema. On
// failure the half-opened database is closed first; then a "not a database" error becomes
// WrongPasswordException when a password was given (the empty one counts as given), and
// every other error, or "not a database" without a password (a damaged plain file), is
// passed on unchanged.
Task<std::shared_ptr<AppDatabase>> openDatabaseFile(
    std::filesystem::path file, std::optional<std::string> password,
    PageCheck pageCheck = PageCheck::atOpening);

// ---- Worker-side steps (used by AppDatabase) ------------------------------------------

// The setup step of every connection: open the file with triggers disabled (a file may come
// from outside; ours has none), PRAGMA key and the pinned cipher settings when a non-empty
// key is given, "SELECT count(*) FROM sqlite_master" (which fails on a wrong key), the
// cell size check, verifyDatabaseContents (without the page check when `pages` is
// beforeFirstWrite), then the rollback journal and synchronous = EXTRA. An empty key means a
// plain file: the engine encrypts nothing with it.
Connection openKeyedConnection(const std::string& file, const std::optional<std::string>& key,
                               PageCheck pages = PageCheck::atOpening);

// The checks of every opening, before anything reads or writes the data: throws
// UntrustedDatabaseError unless sqlite_master holds exactly the tables and indexes of our own
// schema at the file's version, each with its own definition (verifySchemaDefinitions;
// NewerDatabaseError above ours), and PRAGMA quick_check answers "ok". Reads only; an empty
// database passes.
void verifyDatabaseContents(Connection& connection);
// verifyDatabaseContents without the quick check.
void verifyDatabaseObjects(Connection& connection);
// The quick check alone: UntrustedDatabaseError "The database is damaged: …" unless "ok".
void checkDatabasePages(Connection& connection);

// Writes a copy of the connection's main database to `target` (which must not exist),
// encrypted with `key` (none or "": plain), with the same user_version, and flushes it to
// disk. Runs outside a transaction.
void exportDatabaseCopy(Connection& connection, const std::string& target,
                        const std::optional<std::string>& key);

// fsync of a file, and of a directory after a rename in it. Throw std::system_error.
void syncFile(const std::filesystem::path& file);
void syncDirectory(const std::filesystem::path& directory);

}  // namespace vidaroradi::data
