/*
 * Builds a class's rows in memory for the report tests. Each method appends rows to one
 * ClassSnapshot and returns an id from one counter that starts at 10, so no two rows of any kind
 * share an id. gradebook() builds a new Gradebook from the snapshot as it stands at the time of
 * the call. builder() wraps such a gradebook in a ReportBuilder with German texts, the fonts from
 * the assets directory and a fixed report time, so the dates printed in a report do not depend on
 * the clock.
 */
#pragma once

// A class built directly as rows (no database): the gradebook the reports read, and a
// report builder over it with the bundled fonts and a fixed report date.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/checkpoints/class_snapshot.h"
#include "data/gradebook.h"
#include "data/install_paths.h"
#include "domain/grade.h"
#include "features/reports/report_builder.h"
#include "l10n/app_localizations.h"
#include "l10n/formatting.h"

namespace vidaroradi::testing {

class ReportClass {
 public:
  // The class always has id 1, and every student and subject added below refers to it.
  explicit ReportClass(std::string name = "7b") {
    snapshot_.schoolClass = data::SchoolClass{
        1, std::move(name), 2024, l10n::localDateTime(2025, 2, 1), l10n::localDateTime(2024, 8, 1)};
  }

  // Ids keep counting across all kinds of rows: a first student gets 10, then a subject 11.
  std::int64_t student(std::string firstName, std::string lastName) {
    data::Student s;
    s.id = nextId_++;
    s.classId = 1;
    s.firstName = std::move(firstName);
    s.lastName = std::move(lastName);
    snapshot_.students.push_back(s);
    return s.id;
  }
  std::int64_t subject(std::string name) {
    const std::int64_t id = nextId_++;
    snapshot_.subjects.push_back(
        {id, 1, std::move(name), static_cast<int>(snapshot_.subjects.size())});
    return id;
  }
  std::int64_t track(std::int64_t subjectId, std::string name, double weight = 1) {
    const std::int64_t id = nextId_++;
    snapshot_.tracks.push_back(
        {id, subjectId, std::move(name), weight, static_cast<int>(snapshot_.tracks.size())});
    return id;
  }
  std::int64_t exam(std::int64_t trackId, std::string name, domain::DateTime date,
                    std::optional<double> totalPoints = std::nullopt,
                    std::optional<data::Bounds> bounds = std::nullopt) {
    data::Exam e;
    e.id = nextId_++;
    e.trackId = trackId;
    e.name = std::move(name);
    e.date = date;
    // Giving total points is what makes an exam graded by points; without them, grades are entered
    // directly.
    e.mode = totalPoints ? domain::GradingMode::points : domain::GradingMode::direct;
    e.totalPoints = totalPoints;
    e.bounds = bounds;
    e.createdAt = l10n::localDateTime(2024, 9, 1);
    snapshot_.exams.push_back(e);
    return e.id;
  }
  void grade(std::int64_t examId, std::int64_t studentId, const std::string& grade,
             std::optional<double> points = std::nullopt) {
    // The grade text is parsed first: "2-" is stored as its value together with the tendency's
    // offset.
    const auto parsed = domain::Grade::tryParse(grade).value();
    snapshot_.gradeEntries.push_back({examId, studentId, domain::GradeState::graded, parsed.value,
                                      parsed.tendency.offset(), points});
  }
  // An entry that is graded but holds no grade yet.
  void ungraded(std::int64_t examId, std::int64_t studentId) {
    // The state is graded, yet value and points are empty, which is unlike an absence.
    snapshot_.gradeEntries.push_back(
        {examId, studentId, domain::GradeState::graded, std::nullopt, 0, std::nullopt});
  }
  void absent(std::int64_t examId, std::int64_t studentId) {
    snapshot_.gradeEntries.push_back(
        {examId, studentId, domain::GradeState::absent, std::nullopt, 0, std::nullopt});
  }
  void termGrade(std::int64_t studentId, std::int64_t subjectId, domain::Term term, int grade) {
    snapshot_.termGrades.push_back({studentId, subjectId, term, grade});
  }

  data::GradebookRef gradebook() const { return std::make_shared<data::Gradebook>(snapshot_); }
  // A linear search by id that throws std::out_of_range for an unknown id; the returned reference
  // points into the snapshot's exam list.
  const data::Exam& examRow(std::int64_t id) const {
    for (const auto& e : snapshot_.exams) {
      if (e.id == id) return e;
    }
    throw std::out_of_range("no exam");
  }
  const data::Student& studentRow(std::int64_t id) const {
    for (const auto& s : snapshot_.students) {
      if (s.id == id) return s;
    }
    throw std::out_of_range("no student");
  }

  // One decimal and the default poor-results rule unless a test asks otherwise.
  features::ReportBuilder builder(
      int averageDecimals = 1,
      domain::PoorResultsRule poorResultsRule = domain::defaultPoorResultsRule) const {
    return features::ReportBuilder(
        gradebook(), features::ReportFonts::inDirectory(data::assetsDirectory()),
        l10n::lookupAppLocalizations("de"), averageDecimals, l10n::localDateTime(2025, 3, 5, 10),
        poorResultsRule);
  }

 private:
  data::ClassSnapshot snapshot_;
  std::int64_t nextId_ = 10;
};

}  // namespace vidaroradi::testing
