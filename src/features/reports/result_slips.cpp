// The result slips of an exam: a small part of the report builder in a file of its own.

#include <utility>

#include "data/async/main_loop.h"
#include "domain/averages.h"
#include "domain/distribution.h"
#include "features/reports/pdf_writer.h"
#include "features/reports/report_builder.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {
namespace {

// Joins the parts of the exam line, and points and grade on a slip.
constexpr const char* separator = " · ";

// keepWithNext stays false: a slip's blocks stay together on the slip anyway.
Paragraph line(std::string content, double size, bool bold = false, Grey color = textColor) {
  return Paragraph{std::move(content), size, bold, color, false};
}

template <class Block>
void add(std::vector<ReportBlock>& blocks, Block block) {
  // In place: moving a whole variant trips GCC 12's maybe-uninitialized analysis.
  blocks.emplace_back(std::in_place_type<Block>, std::move(block));
}

}  // namespace

// The sheet is composed on the calling thread, where the gradebook is read; only the PDF writing
// runs in the background, on the captured sheet and a copy of the fonts.
Task<PdfBytes> ReportBuilder::resultSlips(const data::Exam& exam, bool includeAbsent) const {
  return runInBackground<PdfBytes>(
      [sheet = resultSlipsDocument(exam, includeAbsent), fonts = fonts_] {
        return writeSlipsPdf(sheet, fonts);
      });
}

// Writes the PDF synchronously, on the calling thread.
PdfBytes ReportBuilder::render(const SlipSheet& sheet) const { return writeSlipsPdf(sheet, fonts_); }

SlipSheet ReportBuilder::resultSlipsDocument(const data::Exam& exam, bool includeAbsent) const {
  // gradebook_ is dereferenced unchecked, so the builder must have a gradebook here.
  const auto& book = *gradebook_;
  const auto stats = book.examStats(exam);
  const std::string examLine = book.schoolClass().name + separator + book.subjectOf(exam).name +
                               separator + exam.name + separator + l10n::formatDate(exam.date);

  // What every slip shares: the key (points grading) and the distribution in one table, and
  // the class's average. Counts and the average only, never a name.
  std::vector<ReportBlock> classPart;
  // Seven columns: a label column weighted 2 and one column weighted 1 for each grade 1 to 6.
  Table table;
  table.columns.push_back({texts_->gradeColumn(), 2, ColumnAlignment::left});
  for (int grade = 1; grade <= 6; ++grade) {
    table.columns.push_back({std::to_string(grade), 1, ColumnAlignment::center});
  }
  // The key row appears only for points grading with total points and exactly five bounds: the
  // minimum points of grades 1 to 5, then 0 for grade 6.
  if (exam.mode == domain::GradingMode::points && exam.totalPoints && exam.bounds &&
      exam.bounds->size() == 5) {
    const domain::Distribution key{*exam.totalPoints, *exam.bounds};
    std::vector<std::string> row{texts_->pointsFromColumn()};
    for (int grade = 1; grade <= 5; ++grade) row.push_back(domain::formatPoints(key.minPoints(grade)));
    row.push_back(domain::formatPoints(0));
    table.rows.push_back(std::move(row));
  }
  std::vector<std::string> counts{texts_->countRow()};
  // Rows must be as long as the columns, so stats.counts is expected to hold six counts, one per
  // grade.
  for (const int count : stats.counts) counts.push_back(std::to_string(count));
  table.rows.push_back(std::move(counts));
  add(classPart, std::move(table));
  add(classPart, Space{6});
  add(classPart, line(texts_->classAverage(average(stats.average)), 9));

  SlipSheet sheet;
  sheet.title = texts_->slipsTitle(exam.name);
  // One slip per participant, in the order participants gives; without includeAbsent only entries
  // marked absent are dropped, and a participant with no entry still gets a slip.
  for (const auto& student : book.participants(exam)) {
    const auto entry = book.entry(exam, student);
    if (!includeAbsent && entry && entry->state == domain::GradeState::absent) continue;
    sheet.slips.push_back(resultSlip(exam, student, examLine, classPart));
  }
  return sheet;
}

// Builds one slip: name, muted exam line, the student's result, then a copy of the shared class
// part.
std::vector<ReportBlock> ReportBuilder::resultSlip(const data::Exam& exam,
                                                   const data::Student& student,
                                                   const std::string& examLine,
                                                   const std::vector<ReportBlock>& classPart) const {
  const auto entry = gradebook_->entry(exam, student);
  std::string result;
  // Absent takes precedence over a grade; without either the slip says not graded.
  if (entry && entry->state == domain::GradeState::absent) {
    result = texts_->absentResult();
  } else if (const auto grade = data::Gradebook::gradeOf(entry)) {
    result = texts_->slipGrade(grade->toString());
    // Points are prefixed only when the entry's points and the exam's total are both set, giving
    // "points · grade".
    if (exam.mode == domain::GradingMode::points && entry->points && exam.totalPoints) {
      result = texts_->slipPoints(domain::formatPoints(*entry->points),
                                  domain::formatPoints(*exam.totalPoints)) +
               separator + result;
    }
  } else {
    result = texts_->notGradedResult();
  }

  std::vector<ReportBlock> slip;
  add(slip, line(student.firstName + " " + student.lastName, 12, true));
  add(slip, Space{2});
  add(slip, line(examLine, 9, false, mutedColor));
  add(slip, Space{6});
  add(slip, line(texts_->slipResult(result), 11, true));
  add(slip, Space{8});
  // The class part is copied into each slip, so every slip carries its own table and average.
  slip.insert(slip.end(), classPart.begin(), classPart.end());
  return slip;
}

}  // namespace vidaroradi::features
