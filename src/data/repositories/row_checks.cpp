/*
 * Checks that a student or subject belongs to a class; each looks its row up with requireById, so
 * a missing row fails with NoSuchElementError before the class is compared.
 */
#include "data/repositories/row_checks.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace vidaroradi::data {

namespace {

// Gives for example "Invalid argument studentId: 7 is not in class 3", naming the argument as the
// caller passes it.
std::invalid_argument notInClass(std::string_view argument, std::int64_t id, std::int64_t classId) {
  return std::invalid_argument("Invalid argument " + std::string(argument) + ": " +
                               std::to_string(id) + " is not in class " + std::to_string(classId));
}

}  // namespace

void requireStudentOfClass(const ReadContext& context, std::int64_t studentId,
                           std::int64_t classId) {
  if (requireById<Student>(context, studentId).classId != classId) {
    throw notInClass("studentId", studentId, classId);
  }
}

void requireSubjectOfClass(const ReadContext& context, std::int64_t subjectId,
                           std::int64_t classId) {
  if (requireById<Subject>(context, subjectId).classId != classId) {
    throw notInClass("subjectId", subjectId, classId);
  }
}

}  // namespace vidaroradi::data
