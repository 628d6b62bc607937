/*
 * Shared helpers for the reliability checks: report text, scratch directories that delete
 * themselves, raw file bytes and SHA-256 digests, a small sample database, a text dump of database
 * rows, and running work in a forked child under a time limit. The database helpers block on each
 * asynchronous step with waitFor before the next one starts. dumpRows produces a stable text form,
 * so two databases can be compared by string equality. opensWith reuses that dump as a test of
 * whether a file opens with a given key.
 */
#include "reliability/checks/check_support.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

// Rounds to two fixed decimals through formatDouble, so 3.14159 is stored as "3.14".
void Report::figure(const std::string& label, double value) { figure(label, formatDouble(value, 2)); }

// All figures come first and all failures after them, each line indented by two spaces.
std::string Report::text() const {
  std::string out;
  for (const auto& [label, value] : figures) out += "  " + label + ": " + value + "\n";
  for (const auto& failure : failures) out += "  FAULT: " + failure + "\n";
  return out;
}

// mkdtemp fills in the XXXXXX in place, so path_ takes the name of the directory it actually
// created. An empty parent means the system temp directory.
ScratchDir::ScratchDir(const std::filesystem::path& parent) {
  std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path() : parent;
  std::string pattern = (base / "vidaroradi-rel-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + base.string());
  path_ = pattern;
}

// Errors are ignored so the destructor never throws while it removes the whole tree.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields the same empty string as an empty file.
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so a failed open or a short write both throw.
  if (!out) throw std::runtime_error("Cannot write " + file.string());
}

std::string sha256(const std::string& bytes) {
  // glib allocates the hex digest, so it is copied into a std::string before being freed.
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text(digest);
  g_free(digest);
  return text;
}

std::size_t countOccurrences(const std::filesystem::path& file, const std::string& needle) {
  const std::string bytes = readBytes(file);
  std::size_t count = 0;
  // Restarting the search at at + 1 also counts overlapping matches, so "aa" in "aaa" counts 2.
  for (auto at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// Builds three classes with eight students each, plus one subject, track and exam per class and a
// grade for every student. A non-empty canary replaces the last name of the fourth student in the
// second class.
void createSampleDatabase(const std::filesystem::path& file, const std::optional<std::string>& key,
                          const std::string& canary) {
  auto database = waitFor(openDatabaseFile(file, key));
  waitFor(database->write([canary](WriteContext& context) {
    using domain::DateTime;
    for (int c = 0; c < 3; ++c) {
      auto classId = context.insert(SchoolClassPatch{
          .name = "Klasse " + std::to_string(c + 5) + "b",
          .startYear = 2024,
          .secondHalfStart = DateTime::fromSeconds(1738368000)});
      std::vector<std::int64_t> students;
      for (int s = 0; s < 8; ++s) {
        std::string last = (c == 1 && s == 3 && !canary.empty()) ? canary
                                                                  : "Nachname" + std::to_string(s);
        students.push_back(context.insert(StudentPatch{.classId = classId,
                                                       .firstName = "Schüler " + std::to_string(s),
                                                       .lastName = last,
                                                       .avatarSeed = "abc123"}));
      }
      auto subjectId = context.insert(SubjectPatch{.classId = classId, .name = "Mathematik"});
      auto trackId = context.insert(TrackPatch{.subjectId = subjectId, .name = "Schriftlich",
                                               .weight = 2.0});
      auto examId = context.insert(ExamPatch{
          .trackId = trackId, .name = "Klassenarbeit 1",
          .date = DateTime::fromSeconds(1730000000)});
      for (std::size_t s = 0; s < students.size(); ++s) {
        context.insert(GradeEntryPatch{.examId = examId, .studentId = students[s],
                                       .state = domain::GradeState::graded,
                                       .grade = static_cast<int>(s % 6) + 1, .tendency = 0});
      }
    }
  }));
  waitFor(database->close());
}

// Each row becomes its column values joined by '|', and each value is prefixed with its SQLite
// type code. An integer 1 and the text "1" therefore dump differently, and a NULL writes only its
// type code.
std::string dumpRows(const std::filesystem::path& file, const std::optional<std::string>& key) {
  Connection connection = openKeyedConnection(file.string(), key);
  std::string out;
  {
    auto version = connection.prepare("PRAGMA user_version");
    version.step();
    out += "user_version=" + std::to_string(version.getInt64(0)) + "\n";
  }
  for (const char* table : {"school_classes", "students", "subjects", "tracks", "exams",
                            "grade_entries", "term_grades", "distribution_presets",
                            "checkpoints", "lessons", "lesson_entries"}) {
    // The lesson tables came with version 4.
    auto exists = connection.prepare(
        "SELECT count(*) FROM sqlite_master WHERE \"type\" = 'table' AND \"name\" = ?");
    exists.bind(1, std::string(table));
    exists.step();
    // Tables missing from an older schema are skipped, so a dump of an older database works
    // without error.
    if (exists.getInt64(0) == 0) continue;
    out += std::string("[") + table + "]\n";
    // Ordering by rowid keeps the dump the same for identical contents.
    auto rows = connection.prepare(std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid");
    while (rows.step()) {
      for (int column = 0; column < rows.columnCount(); ++column) {
        sqlite3_stmt* statement = rows.handle();
        int type = sqlite3_column_type(statement, column);
        out += std::to_string(type) + ":";
        if (type != SQLITE_NULL) {
          const auto* text = sqlite3_column_text(statement, column);
          out.append(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        }
        out += '|';
      }
      out += '\n';
    }
  }
  return out;
}

// Any exception from opening the file or reading its rows counts as not opening, for example when
// the key is wrong.
bool opensWith(const std::filesystem::path& file, const std::optional<std::string>& key) {
  try {
    dumpRows(file, key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

ChildOutcome runInChild(const std::function<int()>& work, std::chrono::milliseconds timeout) {
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // A child whose work throws exits with 70. _exit skips the atexit handlers and static
    // destructors of the copied process.
    int code = 70;
    try {
      code = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child failed: %s\n", e.what());
    } catch (...) {
    }
    ::_exit(code);
  }
  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // The parent polls every 2 ms without blocking. Past the deadline it kills the child with
    // SIGKILL and reaps it.
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A child that timed out also ends with its signal recorded, here SIGKILL.
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

std::string formatDouble(double value, int decimals) {
  char buffer[64];
  // Fixed notation with the requested number of decimals is written into the buffer, and
  // result.ptr marks where the text ends.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                              decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace vidaroradi::reliability
