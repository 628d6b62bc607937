/*
 * Turns the class's gradebook into report documents and hands them to the PDF writer. Each public
 * report method first composes a ReportDocument on the calling thread from the gradebook, the text
 * catalogue and the decimals setting. renderInBackground then moves that document and a copy of
 * the fonts into a background task that runs writePdf. The private helpers build the shared
 * pieces: the header, the class line, the term-grade and average texts, and the footnote for
 * suggested grades. The builder keeps the gradebook reference and a pointer to the catalogue for
 * its whole life, and createdAt_ fixes the date that every report it builds shows.
 */
#include "features/reports/report_builder.h"

#include <glib.h>

#include <stdexcept>
#include <utility>

#include "data/async/main_loop.h"
#include "domain/averages.h"
#include "domain/distribution.h"
#include "features/reports/pdf_writer.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {
namespace {

// Point size of body text; headings and footnotes pass their own sizes.
constexpr double baseSize = 10;
// Joins the parts of a subtitle, e.g. class, school year and creation date in classLine.
constexpr const char* separator = " · ";
// Shown where a report has no value, such as a term grade with no effective grade or an exam entry
// without a grade.
constexpr const char* noValue = "–";
// Five or more subject columns do not fit across a portrait page.
constexpr std::size_t landscapeFromSubjects = 5;

// Shorthand for a paragraph in the normal text colour; bold headings that need other settings
// build their Paragraph directly.
Paragraph text(std::string content, double size = baseSize, bool bold = false) {
  return Paragraph{std::move(content), size, bold, textColor, false};
}

std::string number(long long value) {
  return std::to_string(value);  // integers only: no locale is involved
}

}  // namespace

// Only the catalogue is held by pointer. The gradebook reference and fonts are moved in, and the
// builder keeps them for as long as it lives.
ReportBuilder::ReportBuilder(data::GradebookRef gradebook, ReportFonts fonts,
                             const l10n::AppLocalizations& texts, int averageDecimals,
                             domain::DateTime createdAt, domain::PoorResultsRule poorResultsRule)
    : gradebook_(std::move(gradebook)),
      fonts_(std::move(fonts)),
      texts_(&texts),
      averageDecimals_(averageDecimals),
      createdAt_(createdAt),
      poorResultsRule_(poorResultsRule) {
  // Checked here so that every report method can dereference gradebook_ without testing it.
  if (!gradebook_) throw std::invalid_argument("gradebook must not be null");
}

// g_get_real_time gives the wall-clock time in microseconds since the Unix epoch.
domain::DateTime ReportBuilder::now() { return {g_get_real_time()}; }

// The document is composed now, synchronously, so the gradebook is read on the caller's thread.
// Only the writing of the PDF happens later.
Task<PdfBytes> ReportBuilder::classOverview(domain::Term term) const {
  return renderInBackground(classOverviewDocument(term));
}

Task<PdfBytes> ReportBuilder::examResults(const data::Exam& exam) const {
  return renderInBackground(examResultsDocument(exam));
}

Task<PdfBytes> ReportBuilder::studentReport(const data::Student& student) const {
  return renderInBackground(studentReportDocument(student));
}

// Synchronous counterpart of renderInBackground; it blocks the calling thread for the whole PDF
// write.
PdfBytes ReportBuilder::render(const ReportDocument& document) const {
  return writePdf(document, fonts_);
}

Task<PdfBytes> ReportBuilder::renderInBackground(ReportDocument document) const {
  // The document is composed here, on the UI thread; the background thread gets only
  // values (the document and the font paths).
  return runInBackground<PdfBytes>(
      [document = std::move(document), fonts = fonts_] { return writePdf(document, fonts); });
}

// Uses createdAt_, not the current time, so every report from one builder carries the same
// creation date.
std::string ReportBuilder::classLine() const {
  const auto& schoolClass = gradebook_->schoolClass();
  return schoolClass.name + separator + texts_->schoolYear() + " " +
         l10n::formatSchoolYear(schoolClass.startYear) + separator +
         texts_->createdOn(l10n::formatDate(createdAt_));
}

std::string ReportBuilder::termGradeText(const data::Student& student, const data::Subject& subject,
                                         domain::Term term) const {
  // effectiveTermGrade yields either the stored grade or a suggestion. When no grade is stored for
  // the term, the shown value is a suggestion and gets the asterisk that addFootnote explains.
  const auto grade = gradebook_->effectiveTermGrade(student, subject, term);
  if (!grade) return noValue;
  const bool suggested = !gradebook_->termGrade(student, subject, term);
  return number(*grade) + (suggested ? "*" : "");
}

std::string ReportBuilder::termName(domain::Term term) const {
  // Any term other than midterm is named as the final term.
  return term == domain::Term::midterm ? texts_->midtermGrade() : texts_->finalTermGrade();
}

std::string ReportBuilder::average(std::optional<double> value) const {
  return domain::formatAverage(value, averageDecimals_);
}

// "Last, First" for table rows; the student report title uses "First Last" instead.
std::string ReportBuilder::studentName(const data::Student& student) {
  return student.lastName + ", " + student.firstName;
}

void ReportBuilder::addHeader(ReportDocument& document, std::string title,
                              std::string subtitle) const {
  // The title is copied before it is moved into the paragraph. Swapping the two lines would leave
  // document.title empty.
  document.title = title;
  document.add(text(std::move(title), 18, true));
  document.add(Space{2});
  document.add(Paragraph{std::move(subtitle), baseSize, false, mutedColor, false});
  document.add(Space{12});
}

// Added only to the class overview and the student report, the two reports that show term grades
// and so may show an asterisk.
void ReportBuilder::addFootnote(ReportDocument& document) const {
  document.add(Space{8});
  document.add(Paragraph{texts_->suggestionFootnote(), 8, false, mutedColor, false});
}

ReportDocument ReportBuilder::classOverviewDocument(domain::Term term) const {
  const auto& book = *gradebook_;
  ReportDocument document;
  // With the student column plus one column per subject, e.g. five subjects make six columns and
  // switch the page to landscape.
  document.orientation = book.subjects().size() >= landscapeFromSubjects
                             ? PageOrientation::landscape
                             : PageOrientation::portrait;
  addHeader(document, texts_->classReportTitle(book.schoolClass().name),
            termName(term) + separator + classLine());

  Table table;
  // One column for the student, then one per subject in gradebook order.
  table.columns.push_back({texts_->reportStudentColumn(), 3, ColumnAlignment::left});
  for (const auto& subject : book.subjects()) {
    table.columns.push_back({subject.name, 2, ColumnAlignment::center});
  }
  for (const auto& student : book.students()) {
    std::vector<std::string> row{studentName(student)};
    for (const auto& subject : book.subjects()) {
      // Each cell holds the term grade with the subject average in brackets. For example, term
      // grade "3*" and average text "2.8" give "3* (2.8)".
      row.push_back(termGradeText(student, subject, term) + " (" +
                    average(book.subjectAverage(student, subject, term)) + ")");
    }
    table.rows.push_back(std::move(row));
  }
  document.add(std::move(table));
  addFootnote(document);
  return document;
}

ReportDocument ReportBuilder::examResultsDocument(const data::Exam& exam) const {
  const auto& book = *gradebook_;
  const auto subject = book.subjectOf(exam);
  const auto track = book.track(exam.trackId);
  const auto stats = book.examStats(exam);
  const bool byPoints = exam.mode == domain::GradingMode::points;
  std::optional<domain::Distribution> key;
  // A grading key is shown only for exams graded by points that have both total points and bounds
  // set.
  if (byPoints && exam.totalPoints && exam.bounds) {
    key = domain::Distribution{*exam.totalPoints, *exam.bounds};
  }

  ReportDocument document;
  // A missing track leaves an empty part, so the subtitle then shows two separators next to each
  // other.
  addHeader(document, texts_->examReportTitle(exam.name),
            subject.name + separator + (track ? track->name : std::string()) + separator +
                l10n::formatDate(exam.date) + separator + classLine());

  Table results;
  results.columns.push_back({texts_->reportStudentColumn(), 4, ColumnAlignment::left});
  // The points column exists only for exams graded by points, so rows push a points cell under the
  // same condition to keep cells aligned with columns.
  if (byPoints) results.columns.push_back({texts_->pointsColumn(), 1, ColumnAlignment::center});
  results.columns.push_back({texts_->gradeColumn(), 1, ColumnAlignment::center});
  for (const auto& student : book.participants(exam)) {
    const auto entry = book.entry(exam, student);
    std::vector<std::string> row{studentName(student)};
    if (byPoints) {
      std::string points;
      // Blank when there is no entry or no points. Otherwise "points / total", or just the points
      // if the exam has no total.
      if (entry && entry->points) {
        points = domain::formatPoints(*entry->points);
        if (exam.totalPoints) points += " / " + domain::formatPoints(*exam.totalPoints);
      }
      row.push_back(std::move(points));
    }
    // An absence shows the absent text instead of a grade; a missing grade leaves the cell empty.
    if (entry && entry->state == domain::GradeState::absent) {
      row.push_back(texts_->absent());
    } else {
      const auto grade = data::Gradebook::gradeOf(entry);
      row.push_back(grade ? grade->toString() : std::string());
    }
    results.rows.push_back(std::move(row));
  }
  document.add(std::move(results));

  document.add(Space{16});
  document.add(text(texts_->average() + ": " + average(stats.average), 12, true));
  document.add(Space{8});
  document.add(Paragraph{texts_->gradeDistribution(), baseSize, true, textColor, true});
  document.add(Space{4});
  Table distribution;
  std::vector<std::string> counts;
  // One column per grade from 1 to 6; stats.counts is indexed from zero, so counts[0] belongs to
  // grade 1.
  for (int grade = 1; grade <= 6; ++grade) {
    distribution.columns.push_back({number(grade), 1, ColumnAlignment::center});
    counts.push_back(number(stats.counts[grade - 1]));
  }
  distribution.rows.push_back(std::move(counts));
  document.add(std::move(distribution));
  // The warning line appears only when poorResultsWarning returns a value for these stats under
  // the rule given to the builder.
  if (const auto poor = domain::poorResultsWarning(stats, poorResultsRule_)) {
    document.add(Space{4});
    document.add(text(texts_->poorResultsWarning(poor->poor, poor->graded, poor->percent())));
  }

  if (key) {
    document.add(Space{16});
    document.add(Paragraph{texts_->gradingKey(), baseSize, true, textColor, true});
    document.add(Space{4});
    Table keyTable;
    keyTable.columns = {{texts_->gradeColumn(), 1, ColumnAlignment::center},
                        {texts_->percentFromColumn(), 1, ColumnAlignment::center},
                        {texts_->pointsFromColumn(), 1, ColumnAlignment::center}};
    // At most five rows, and fewer if bounds holds fewer entries. Each row shows bounds[grade - 1]
    // as a percentage and minPoints(grade) as points.
    for (int grade = 1; grade <= 5 && grade <= static_cast<int>(key->bounds.size()); ++grade) {
      keyTable.rows.push_back({number(grade), domain::formatPercent(key->bounds[grade - 1]) + " %",
                               domain::formatPoints(key->minPoints(grade))});
    }
    document.add(std::move(keyTable));
  }
  return document;
}

ReportDocument ReportBuilder::studentReportDocument(const data::Student& student) const {
  const auto& book = *gradebook_;
  ReportDocument document;
  addHeader(document, texts_->studentReportTitle(student.firstName + " " + student.lastName),
            classLine());

  // One section per subject: a heading, the exam table and a line with both term grades. The table
  // is added even when it has no rows.
  for (const auto& subject : book.subjects()) {
    document.add(Paragraph{subject.name, 13, true, textColor, true});
    document.add(Space{4});
    Table table;
    table.columns = {{texts_->trackColumn(), 2, ColumnAlignment::left},
                     {texts_->examColumn(), 3, ColumnAlignment::left},
                     {texts_->dateColumn(), 2, ColumnAlignment::left},
                     {texts_->gradeColumn(), 1, ColumnAlignment::center}};
    for (const auto& track : book.tracksOf(subject)) {
      const std::string trackText = track.name + " (" + domain::formatWeight(track.weight) + ")";
      for (const auto& exam : book.examsOf(track)) {
        const auto entry = book.entry(exam, student);
        // Exams with no entry for this student are left out of the table.
        if (!entry) continue;
        // "abw." only for an absence; a graded entry without a grade is a missing value.
        std::string grade = noValue;
        if (entry->state == domain::GradeState::absent) {
          grade = texts_->absentShort();
        } else if (const auto value = data::Gradebook::gradeOf(entry)) {
          grade = value->toString();
        }
        // The track text carries the track's weight in brackets, e.g. a track named "Tests" with
        // weight text "2" shows as "Tests (2)".
        table.rows.push_back({trackText, exam.name, l10n::formatDate(exam.date), grade});
      }
    }
    document.add(std::move(table));
    document.add(Space{4});
    std::string terms;
    // Both terms on one line, separated by four spaces, each with its grade text and subject
    // average.
    for (const auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
      if (!terms.empty()) terms += "    ";
      terms += termName(term) + ": " + termGradeText(student, subject, term) + " (" +
               texts_->average() + " " + average(book.subjectAverage(student, subject, term)) + ")";
    }
    document.add(text(std::move(terms)));
    document.add(Space{14});
  }
  addFootnote(document);
  return document;
}

}  // namespace vidaroradi::features
