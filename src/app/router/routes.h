#pragma once

// Building and taking apart the program's location paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vidaroradi::app {

// The absolute paths of the pages; ids are written as decimal integers.
struct Routes {
  static constexpr const char* start = "/";
  static constexpr const char* settings = "/settings";
  static constexpr const char* deletedClasses = "/deleted-classes";

  static std::string schoolClass(std::int64_t classId);
  static std::string student(std::int64_t classId, std::int64_t studentId);
  static std::string subject(std::int64_t classId, std::int64_t subjectId);
  static std::string exam(std::int64_t classId, std::int64_t examId);
  static std::string checkpoints(std::int64_t classId);
  static std::string lesson(std::int64_t classId, std::int64_t lessonId);
};

// The non-empty segments of a location path; a query or fragment is ignored.
std::vector<std::string> pathSegments(std::string_view path);

// A whole decimal integer ("12", "-3"), or none ("12a", "", " 1").
std::optional<std::int64_t> parseDecimal(std::string_view text);

// The class a location belongs to: /classes/12 and /classes/12/exams/3 give 12; "/",
// "/settings", /classes and /classes/abc give none.
std::optional<std::int64_t> classIdFromPath(std::string_view path);

}  // namespace vidaroradi::app
