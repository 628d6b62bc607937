#include "data/repositories/exam_repository.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>

#include "data/checkpoints/class_writer.h"
#include "data/repositories/class_write.h"
#include "data/repositories/preset_repository.h"
#include "domain/distribution.h"
#include "domain/unicode.h"

namespace vidaroradi::data {

namespace {

using ExamOperation = std::function<void(WriteContext&, const Exam&)>;

Exam readExam(const ReadContext& context, std::int64_t examId) {
  auto exam = context.findById<Exam>(examId);
  if (!exam) throw NoSuchElementError::row(tables::exams, examId);
  return *exam;
}

// The class of a track: its subject's "class_id".
std::int64_t classOfTrack(const ReadContext& context, std::int64_t trackId) {
  auto statement = context.connection().query(
      "SELECT s.\"class_id\" FROM \"tracks\" t JOIN \"subjects\" s ON s.\"id\" = t.\"subject_id\""
      " WHERE t.\"id\" = ?",
      trackId);
  if (!statement.step()) throw NoSuchElementError::row(tables::tracks, trackId);
  return statement.getInt64(0);
}

// The frame of every change of an exam: learn its class outside the transaction, then run
// the operation in the class writer on the exam as it is inside the transaction.
Task<void> examWrite(AppDatabase& database, ClassWriter& writer, std::int64_t examId,
                     ExamOperation operation) {
  Task<std::int64_t> lookup = database.read([examId](ReadContext& context) {
    return classOfTrack(context, readExam(context, examId).trackId);
  });
  return writeInClass<void>(std::move(lookup), writer, [examId, operation](WriteContext& context) {
    operation(context, readExam(context, examId));
  });
}

// Writes every column of the entry, inserting it or replacing the one that is there.
void writeEntry(WriteContext& context, std::int64_t examId, std::int64_t studentId,
                domain::GradeState state, std::optional<int> grade, int tendency,
                std::optional<double> points) {
  context.insert(GradeEntryPatch{.examId = examId,
                                 .studentId = studentId,
                                 .state = state,
                                 .grade = grade,
                                 .tendency = tendency,
                                 .points = points},
                 WriteContext::OnConflict::replace);
}

void removeEntry(WriteContext& context, std::int64_t examId, std::int64_t studentId) {
  context.removeScoped<GradeEntry>(examId, "\"exam_id\" = ? AND \"student_id\" = ?", examId,
                                   studentId);
}

// A name that is a whole decimal number after trimming, else 0.
long long nameNumber(std::string_view name) {
  std::string_view text = domain::trimWhiteSpace(name);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void checkDistribution(const Bounds& bounds, double totalPoints) {
  if (auto problem = domain::Distribution::validate(bounds, totalPoints)) {
    throw std::invalid_argument("Invalid distribution: " + std::string(*problem));
  }
}

void enterPointsMode(WriteContext& context, const Exam& exam, const Bounds& bounds,
                     double totalPoints) {
  context.remove<GradeEntry>("\"exam_id\" = ? AND \"state\" = ?", exam.id,
                             domain::enumName(domain::GradeState::graded));
  context.updateById(
      exam.id,
      ExamPatch{.mode = domain::GradingMode::points, .totalPoints = totalPoints, .bounds = bounds});
}

}  // namespace

ExamRepository::ExamRepository(AppDatabase& database, ClassWriter& writer, Clock clock)
    : database_(database), writer_(writer), clock_(std::move(clock)) {}

Task<std::string> ExamRepository::nextName(std::int64_t trackId) const {
  return database_.read([trackId](ReadContext& context) {
    long long largest = 0;
    for (const Exam& exam : context.select<Exam>("WHERE \"track_id\" = ?", trackId)) {
      largest = std::max(largest, nameNumber(exam.name));
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, largest + 1);
    return std::string(buffer, result.ptr);
  });
}

Task<std::int64_t> ExamRepository::create(std::int64_t trackId, domain::DateTime date,
                                          std::string name) const {
  domain::DateTime now = clock_();
  Task<std::int64_t> lookup =
      database_.read([trackId](ReadContext& context) { return classOfTrack(context, trackId); });
  return writeInClass<std::int64_t>(std::move(lookup), writer_, [=](WriteContext& context) {
    return context.insert(
        ExamPatch{.trackId = trackId, .name = name, .date = date, .createdAt = now});
  });
}

Task<void> ExamRepository::update(std::int64_t examId, domain::DateTime date,
                                  std::string name) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    context.updateById(exam.id, ExamPatch{.name = name, .date = date});
  });
}

Task<void> ExamRepository::remove(std::int64_t examId) const {
  return examWrite(database_, writer_, examId, [](WriteContext& context, const Exam& exam) {
    context.removeById<Exam>(exam.id);
  });
}

Task<void> ExamRepository::setGrade(std::int64_t examId, std::int64_t studentId,
                                    std::optional<domain::Grade> grade) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    if (!grade) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    writeEntry(context, exam.id, studentId, domain::GradeState::graded, grade->value,
               grade->tendency.offset(), std::nullopt);
  });
}

Task<void> ExamRepository::setPoints(std::int64_t examId, std::int64_t studentId,
                                     std::optional<double> points) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    if (!points) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    if (exam.mode != domain::GradingMode::points || !exam.totalPoints || !exam.bounds) {
      throw std::runtime_error("Exam is not in points mode");
    }
    if (!(*points >= 0) || *points > *exam.totalPoints || !domain::isHalfStep(*points)) {
      throw invalidArgument("points", *points);
    }
    int grade = domain::Distribution{*exam.totalPoints, *exam.bounds}.gradeFor(*points);
    writeEntry(context, exam.id, studentId, domain::GradeState::graded, grade, 0, *points);
  });
}

Task<void> ExamRepository::setAbsent(std::int64_t examId, std::int64_t studentId,
                                     bool absent) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    if (!absent) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    writeEntry(context, exam.id, studentId, domain::GradeState::absent, std::nullopt, 0,
               std::nullopt);
  });
}

Task<void> ExamRepository::switchToPoints(std::int64_t examId, Bounds bounds,
                                          double totalPoints) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    enterPointsMode(context, exam, bounds, totalPoints);
  });
}

Task<void> ExamRepository::switchToPoints(std::int64_t examId, double totalPoints) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    auto preset = readDefaultPreset(context);
    Bounds bounds = preset ? preset->bounds
                           : Bounds(domain::defaultBounds.begin(), domain::defaultBounds.end());
    checkDistribution(bounds, totalPoints);
    enterPointsMode(context, exam, bounds, totalPoints);
  });
}

Task<void> ExamRepository::switchToDirect(std::int64_t examId) const {
  return examWrite(database_, writer_, examId, [](WriteContext& context, const Exam& exam) {
    context.update(GradeEntryPatch{.points = std::nullopt}, "\"exam_id\" = ?", exam.id);
    context.updateById(exam.id, ExamPatch{.mode = domain::GradingMode::direct,
                                          .totalPoints = std::nullopt,
                                          .bounds = std::nullopt});
  });
}

Task<void> ExamRepository::setDistribution(std::int64_t examId, Bounds bounds,
                                           double totalPoints) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    checkDistribution(bounds, totalPoints);
    context.updateById(exam.id, ExamPatch{.totalPoints = totalPoints, .bounds = bounds});
    domain::Distribution key{totalPoints, bounds};
    auto entries =
        context.select<GradeEntry>("WHERE \"exam_id\" = ? AND \"points\" IS NOT NULL", exam.id);
    for (const GradeEntry& entry : entries) {
      double points = std::min(*entry.points, totalPoints);
      writeEntry(context, exam.id, entry.studentId, domain::GradeState::graded,
                 key.gradeFor(points), 0, points);
    }
  });
}

Task<void> ExamRepository::setTermGrade(std::int64_t classId, std::int64_t studentId,
                                        std::int64_t subjectId, domain::Term term,
                                        std::optional<int> grade) const {
  return writer_.write<void>(classId, [=](WriteContext& context) {
    if (!grade) {
      context.removeScoped<TermGrade>(
          subjectId, "\"student_id\" = ? AND \"subject_id\" = ? AND \"term\" = ?", studentId,
          subjectId, domain::enumName(term));
      return;
    }
    if (*grade < 1 || *grade > 6) throw invalidArgument("grade", static_cast<long long>(*grade));
    context.insert(
        TermGradePatch{
            .studentId = studentId, .subjectId = subjectId, .term = term, .grade = *grade},
        WriteContext::OnConflict::replace);
  });
}

}  // namespace vidaroradi::data
