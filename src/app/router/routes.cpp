/*
 * Builds the program's location paths from ids and splits paths back into segments and decimal
 * ids. Every class page nests under schoolClass, so its path starts with "/classes/<id>", which
 * classIdFromPath reads back.
 */
#include "app/router/routes.h"

#include <charconv>

namespace vidaroradi::app {

std::string Routes::schoolClass(std::int64_t classId) {
  return "/classes/" + std::to_string(classId);
}

std::string Routes::student(std::int64_t classId, std::int64_t studentId) {
  return schoolClass(classId) + "/students/" + std::to_string(studentId);
}

std::string Routes::subject(std::int64_t classId, std::int64_t subjectId) {
  return schoolClass(classId) + "/subjects/" + std::to_string(subjectId);
}

std::string Routes::exam(std::int64_t classId, std::int64_t examId) {
  return schoolClass(classId) + "/exams/" + std::to_string(examId);
}

std::string Routes::checkpoints(std::int64_t classId) {
  return schoolClass(classId) + "/checkpoints";
}

std::string Routes::lesson(std::int64_t classId, std::int64_t lessonId) {
  return schoolClass(classId) + "/lessons/" + std::to_string(lessonId);
}

// Example: "//classes/12/?tab=1" is cut at "?". The empty pieces between slashes are dropped,
// which leaves "classes" and "12".
std::vector<std::string> pathSegments(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The <= lets the piece after the last slash be taken as well.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) segments.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars rejects a leading space or "+" and reports overflow as an error; ptr != end rejects
  // trailing text such as "12a".
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> classIdFromPath(std::string_view path) {
  const auto segments = pathSegments(path);
  // Only the second segment counts, so "/classes/12/students/4" gives 12.
  if (segments.size() < 2 || segments[0] != "classes") return std::nullopt;
  return parseDecimal(segments[1]);
}

}  // namespace vidaroradi::app
