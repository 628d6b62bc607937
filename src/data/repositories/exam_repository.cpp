/*
 * Implements ExamRepository. Every exam change first learns the class in a read outside any
 * transaction, then runs through writeInClass in writer_ for that class. Inside the transaction it
 * reads the exam again, so the operation sees the current row or throws if the exam has gone.
 * Results are grade entries keyed by exam and student, written whole by writeEntry with replace on
 * conflict; "none" or "not absent" deletes the entry instead of storing an empty one. Points
 * become grades through domain::Distribution built from the exam's total and bounds, and changing
 * mode or key rewrites the affected entries. setTermGrade skips the lookup because its caller
 * names the class.
 */
#include "data/repositories/exam_repository.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "data/checkpoints/class_writer.h"
#include "data/repositories/class_size.h"
#include "data/repositories/class_write.h"
#include "data/repositories/preset_repository.h"
#include "data/repositories/row_checks.h"
#include "domain/distribution.h"
#include "domain/unicode.h"

namespace vidaroradi::data {

namespace {

using ExamOperation = std::function<void(WriteContext&, const Exam&)>;

// The class of a track: its subject's "class_id".
std::int64_t classOfTrack(const ReadContext& context, std::int64_t trackId) {
  // The join reaches the class through the track's subject; a track without a matching subject row
  // also yields no row.
  auto statement = context.connection().query(
      "SELECT s.\"class_id\" FROM \"tracks\" t JOIN \"subjects\" s ON s.\"id\" = t.\"subject_id\""
      " WHERE t.\"id\" = ?",
      trackId);
  // No row is reported as a missing track, whichever of the two rows is absent.
  if (!statement.step()) throw NoSuchElementError::row(tables::tracks, trackId);
  return statement.getInt64(0);
}

// The frame of every change of an exam: learn its class outside the transaction, then run
// the operation in the class writer on the exam as it is inside the transaction.
Task<void> examWrite(AppDatabase& database, ClassWriter& writer, std::int64_t examId,
                     ExamOperation operation) {
  // The lookup and the write are separate steps, so the exam may be removed in between. That is
  // why the write requires it again rather than reusing this read.
  Task<std::int64_t> lookup = database.read([examId](ReadContext& context) {
    return classOfTrack(context, requireById<Exam>(context, examId).trackId);
  });
  // operation is captured by value because the lambda runs later, inside the task, after examWrite
  // has returned.
  return writeInClass<void>(std::move(lookup), writer, [examId, operation](WriteContext& context) {
    operation(context, requireById<Exam>(context, examId));
  });
}

// The same for an operation that answers a value.
template <class T>
Task<T> examWriteFor(AppDatabase& database, ClassWriter& writer, std::int64_t examId,
                     std::function<T(WriteContext&, const Exam&)> operation) {
  Task<std::int64_t> lookup = database.read([examId](ReadContext& context) {
    return classOfTrack(context, requireById<Exam>(context, examId).trackId);
  });
  return writeInClass<T>(std::move(lookup), writer, [examId, operation](WriteContext& context) {
    // The operation's value becomes the task's result; a throw from requireById fails the task
    // instead.
    return operation(context, requireById<Exam>(context, examId));
  });
}

std::optional<GradeEntry> readEntry(const ReadContext& context, std::int64_t examId,
                                    std::int64_t studentId) {
  // Answers none when the student has no entry for this exam.
  return context.selectOne<GradeEntry>("WHERE \"exam_id\" = ? AND \"student_id\" = ?", examId,
                                       studentId);
}

// A result may only be written for a student of the exam's own class.
void requireParticipant(const ReadContext& context, const Exam& exam, std::int64_t studentId) {
  // Uses the exam's current track, read inside the transaction, so a student of another class
  // throws before anything is written.
  requireStudentOfClass(context, studentId, classOfTrack(context, exam.trackId));
}

// Writes every column of the entry, inserting it or replacing the one that is there.
void writeEntry(WriteContext& context, std::int64_t examId, std::int64_t studentId,
                domain::GradeState state, std::optional<int> grade, int tendency,
                std::optional<double> points) {
  // With OnConflict::replace this is an upsert on a conflicting row: every column is overwritten,
  // including those passed as none, so no old points or grade survive a rewrite.
  context.insert(GradeEntryPatch{.examId = examId,
                                 .studentId = studentId,
                                 .state = state,
                                 .grade = grade,
                                 .tendency = tendency,
                                 .points = points},
                 WriteContext::OnConflict::replace);
}

void removeEntry(WriteContext& context, std::int64_t examId, std::int64_t studentId) {
  // Every "none" input ends here, so an unset result never keeps a row for the student.
  context.removeScoped<GradeEntry>(examId, "\"exam_id\" = ? AND \"student_id\" = ?", examId,
                                   studentId);
}

// The digits of a name that is a whole decimal number after trimming (with an optional sign),
// without leading zeros; "0" for any other name and for negative numbers. Kept as text: a
// name may be a number of any length, and adding one to it must not overflow.
std::string nameNumber(std::string_view name) {
  // Trace: " +007 " trims to "+007", the sign is dropped, the zeros are stripped, and the result
  // is "7"; "-5", "1a" and "" all give "0".
  std::string_view text = domain::trimWhiteSpace(name);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return "0";
  // The min keeps the last character when all are zeros: for "000", find_first_not_of answers
  // npos, min(npos, 2) is 2, and "0" remains.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
  return negative ? "0" : std::string(text);
}

bool numberLess(const std::string& a, const std::string& b) {
  // Correct only for digit strings without leading zeros, as nameNumber makes them: a longer
  // string is the larger number ("10" beats "9"), and equal lengths compare like numbers.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string plusOne(std::string digits) {
  // Adds one digit by digit from the right: "199" becomes "200".
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    if (*at != '9') {
      ++*at;
      return digits;
    }
    *at = '0';
  }
  // Reached only when every digit was 9: "99" has turned into "00" and becomes "100".
  return "1" + digits;
}

void checkDistribution(const Bounds& bounds, double totalPoints) {
  // validate answers a problem text for an invalid key and nothing for a valid one; the text is
  // appended to the exception message.
  if (auto problem = domain::Distribution::validate(bounds, totalPoints)) {
    throw std::invalid_argument("Invalid distribution: " + std::string(*problem));
  }
}

// The key is checked like every other key write before the grades are dropped.
void enterPointsMode(WriteContext& context, const Exam& exam, const Bounds& bounds,
                     double totalPoints) {
  checkDistribution(bounds, totalPoints);
  // Only graded entries are deleted, matched by the state's stored enum name; absences stay
  // because they hold neither grade nor points.
  context.remove<GradeEntry>("\"exam_id\" = ? AND \"state\" = ?", exam.id,
                             domain::enumName(domain::GradeState::graded));
  // Mode, total and bounds are set together, so a points-mode exam always has a key once this
  // write commits.
  context.updateById(
      exam.id,
      ExamPatch{.mode = domain::GradingMode::points, .totalPoints = totalPoints, .bounds = bounds});
}

}  // namespace

ExamRepository::ExamRepository(AppDatabase& database, ClassWriter& writer, Clock clock)
    : database_(database), writer_(writer), clock_(std::move(clock)) {}

Task<std::string> ExamRepository::nextName(std::int64_t trackId) const {
  return database_.read([trackId](ReadContext& context) {
    // Starting from "0" makes a track without numeric names answer "1". For names "1", "Test" and
    // "03" the numbers are 1, 0 and 3, so the answer is "4".
    std::string largest = "0";
    for (const Exam& exam : context.select<Exam>("WHERE \"track_id\" = ?", trackId)) {
      largest = std::max(largest, nameNumber(exam.name), numberLess);
    }
    return plusOne(largest);
  });
}

Task<std::int64_t> ExamRepository::create(std::int64_t trackId, domain::DateTime date,
                                          std::string name) const {
  // The creation time is taken when create is called, not when the writer gets to run the insert.
  domain::DateTime now = clock_();
  Task<std::int64_t> lookup =
      database_.read([trackId](ReadContext& context) { return classOfTrack(context, trackId); });
  return writeInClass<std::int64_t>(std::move(lookup), writer_, [=](WriteContext& context) {
    // Counting inside the transaction sees every exam committed before this write, so concurrent
    // creates cannot both pass on a stale count.
    requireRoomForExam(context, trackId);
    return context.insert(
        ExamPatch{.trackId = trackId, .name = name, .date = date, .createdAt = now});
  });
}

Task<void> ExamRepository::update(std::int64_t examId, domain::DateTime date,
                                  std::string name) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    // Only name and date are set; mode, key and results stay as they are.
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
    // The participant check comes before the none branch, so even removing a result requires a
    // student of the exam's class.
    requireParticipant(context, exam, studentId);
    if (!grade) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    // The tendency is stored as its offset and points are cleared, so a grade set directly carries
    // no points even on a points-mode exam.
    writeEntry(context, exam.id, studentId, domain::GradeState::graded, grade->value,
               grade->tendency.offset(), std::nullopt);
  });
}

Task<void> ExamRepository::setPoints(std::int64_t examId, std::int64_t studentId,
                                     std::optional<double> points) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    requireParticipant(context, exam, studentId);
    if (!points) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    // Mode alone is not enough: total and bounds must both be present to build the key.
    if (exam.mode != domain::GradingMode::points || !exam.totalPoints || !exam.bounds) {
      throw std::runtime_error("Exam is not in points mode");
    }
    // The negated comparison also rejects NaN, for which every comparison is false. With a total
    // of 40, 12.5 passes, while -1, 40.5 and any value failing isHalfStep throw.
    if (!(*points >= 0) || *points > *exam.totalPoints || !domain::isHalfStep(*points)) {
      throw invalidArgument("points", *points);
    }
    // The grade always comes from the current key with tendency 0; the points are stored beside
    // it.
    int grade = domain::Distribution{*exam.totalPoints, *exam.bounds}.gradeFor(*points);
    writeEntry(context, exam.id, studentId, domain::GradeState::graded, grade, 0, *points);
  });
}

Task<void> ExamRepository::setAbsent(std::int64_t examId, std::int64_t studentId,
                                     bool absent) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    requireParticipant(context, exam, studentId);
    if (!absent) {
      removeEntry(context, exam.id, studentId);
      return;
    }
    // An absence overwrites any stored grade or points for the student.
    writeEntry(context, exam.id, studentId, domain::GradeState::absent, std::nullopt, 0,
               std::nullopt);
  });
}

Task<std::optional<GradeEntry>> ExamRepository::markAbsent(std::int64_t examId,
                                                           std::int64_t studentId) const {
  // Kept as a named std::function and moved into examWriteFor, following the rule in
  // class_write.h.
  std::function<std::optional<GradeEntry>(WriteContext&, const Exam&)> operation =
      [studentId](WriteContext& context, const Exam& exam) {
        requireParticipant(context, exam, studentId);
        // The entry is read before it is overwritten, so the caller can later hand it to
        // restoreResult.
        auto previous = readEntry(context, exam.id, studentId);
        writeEntry(context, exam.id, studentId, domain::GradeState::absent, std::nullopt, 0,
                   std::nullopt);
        return previous;
      };
  return examWriteFor(database_, writer_, examId, std::move(operation));
}

Task<bool> ExamRepository::restoreResult(std::int64_t examId, std::int64_t studentId,
                                         GradeEntry previous) const {
  std::function<bool(WriteContext&, const Exam&)> operation =
      [studentId, previous](WriteContext& context, const Exam& exam) {
        requireParticipant(context, exam, studentId);
        const auto current = readEntry(context, exam.id, studentId);
        // Restores only over an absence: if a result was entered since, or the mark was removed,
        // nothing is written and false is answered.
        if (!current || current->state != domain::GradeState::absent) return false;
        // A previous absence or a missing result has nothing to put back.
        if (previous.state != domain::GradeState::graded) return false;
        // In points mode the result is regraded with the current key. A result from direct grading
        // has no points and is refused, as are points above a since-lowered total.
        if (exam.mode == domain::GradingMode::points) {
          if (!previous.points || !exam.totalPoints || !exam.bounds ||
              *previous.points > *exam.totalPoints) {
            return false;
          }
          // With total 40 and previous points 32, the grade is whatever the key now gives for 32,
          // not the grade stored before the absence.
          const int grade =
              domain::Distribution{*exam.totalPoints, *exam.bounds}.gradeFor(*previous.points);
          writeEntry(context, exam.id, studentId, domain::GradeState::graded, grade, 0,
                     *previous.points);
          return true;
        }
        // In direct mode the stored grade and tendency are restored and any points dropped; a
        // result that was graded by points still has a grade and restores as a direct one.
        if (!previous.grade) return false;
        writeEntry(context, exam.id, studentId, domain::GradeState::graded, previous.grade,
                   previous.tendency, std::nullopt);
        return true;
      };
  return examWriteFor(database_, writer_, examId, std::move(operation));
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
    // Without a default preset, the built-in domain::defaultBounds are copied into a Bounds value.
    Bounds bounds = preset ? preset->bounds
                           : Bounds(domain::defaultBounds.begin(), domain::defaultBounds.end());
    // The chosen bounds go through the same validation as an explicit key, so an invalid total
    // throws here.
    enterPointsMode(context, exam, bounds, totalPoints);
  });
}

Task<void> ExamRepository::switchToDirect(std::int64_t examId) const {
  return examWrite(database_, writer_, examId, [](WriteContext& context, const Exam& exam) {
    // Clears points on every entry of the exam, graded or absent, while grades and tendencies
    // stay; mode, total and bounds are then cleared together.
    context.update(GradeEntryPatch{.points = std::nullopt}, "\"exam_id\" = ?", exam.id);
    context.updateById(exam.id, ExamPatch{.mode = domain::GradingMode::direct,
                                          .totalPoints = std::nullopt,
                                          .bounds = std::nullopt});
  });
}

Task<void> ExamRepository::setDistribution(std::int64_t examId, Bounds bounds,
                                           double totalPoints) const {
  return examWrite(database_, writer_, examId, [=](WriteContext& context, const Exam& exam) {
    // Validation comes first, so an invalid key throws before the exam row is touched.
    checkDistribution(bounds, totalPoints);
    context.updateById(exam.id, ExamPatch{.totalPoints = totalPoints, .bounds = bounds});
    domain::Distribution key{totalPoints, bounds};
    // Only entries with points are regraded; absences and direct grades without points are left
    // alone.
    auto entries =
        context.select<GradeEntry>("WHERE \"exam_id\" = ? AND \"points\" IS NOT NULL", exam.id);
    for (const GradeEntry& entry : entries) {
      // Lowering the total to 30 turns an entry of 34 into 30 points, graded by the new key at 30,
      // and sets its tendency to 0.
      double points = std::min(*entry.points, totalPoints);
      writeEntry(context, exam.id, entry.studentId, domain::GradeState::graded,
                 key.gradeFor(points), 0, points);
    }
  });
}

Task<int> ExamRepository::resultsAbove(std::int64_t examId, double totalPoints) const {
  return database_.read([examId, totalPoints](ReadContext& context) {
    // Uses the same strict comparison as the cut in setDistribution: with a total of 30 it counts
    // 30.5 but not 30.
    auto statement = context.connection().query(
        "SELECT count(*) FROM \"grade_entries\" WHERE \"exam_id\" = ? AND \"points\" > ?", examId,
        totalPoints);
    statement.step();
    return static_cast<int>(statement.getInt64(0));
  });
}

Task<void> ExamRepository::setTermGrade(std::int64_t classId, std::int64_t studentId,
                                        std::int64_t subjectId, domain::Term term,
                                        std::optional<int> grade) const {
  // The caller names the class directly, so no lookup read is needed; both checks below run inside
  // the transaction.
  return writer_.write<void>(classId, [=](WriteContext& context) {
    requireStudentOfClass(context, studentId, classId);
    requireSubjectOfClass(context, subjectId, classId);
    if (!grade) {
      // The row is identified by student, subject and term; other terms of the same subject stay.
      context.removeScoped<TermGrade>(
          subjectId, "\"student_id\" = ? AND \"subject_id\" = ? AND \"term\" = ?", studentId,
          subjectId, domain::enumName(term));
      return;
    }
    // The range is checked only for a grade being stored, never for removal.
    if (*grade < 1 || *grade > 6) throw invalidArgument("grade", static_cast<long long>(*grade));
    // Replace overwrites the stored grade for the same student, subject and term instead of adding
    // a second one.
    context.insert(
        TermGradePatch{
            .studentId = studentId, .subjectId = subjectId, .term = term, .grade = *grade},
        WriteContext::OnConflict::replace);
  });
}

}  // namespace vidaroradi::data
