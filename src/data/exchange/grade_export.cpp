/*
 * Builds the workbook of grade tables. buildGradeExport makes one overview sheet for the chosen
 * term and one sheet per subject, naming each subject sheet through sheetName so that no two names
 * match once case-folded. A sheet is a grid of styled ExportCell values with column widths: its
 * title rows come first, then one row per student in the gradebook's order, then a blank row and
 * the footnote. Each title cell is added together with its width, so the widths stay in step with
 * the columns.
 */
#include "data/exchange/grade_export.h"

#include <glib.h>

#include <algorithm>

#include "data/exchange/folded_text.h"
#include "domain/distribution.h"
#include "domain/grade.h"
#include "l10n/formatting.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::data {

namespace {

// The longest sheet name, in characters, that spreadsheet programs accept.
constexpr std::size_t kMaxSheetName = 31;
constexpr double kNameWidth = 18;
constexpr double kStatusWidth = 9;
constexpr double kValueWidth = 11;
constexpr double kWideValueWidth = 16;

ExportCell title(std::string text) { return {std::move(text), ExportStyle::title}; }
ExportCell text(std::string value) { return {std::move(value), ExportStyle::plain}; }
ExportCell empty() { return {}; }

// A number cell; the style decides its formatting, as with average, which the CSV writes with
// fixed decimals.
ExportCell number(double value, ExportStyle style = ExportStyle::plain) {
  ExportCell cell;
  cell.value = value;
  cell.style = style;
  return cell;
}

// A missing average becomes an empty cell rather than a zero.
ExportCell average(const std::optional<double>& value) {
  if (!value) return empty();
  return number(*value, ExportStyle::average);
}

// A whole grade as a number (it sums and averages in a spreadsheet); one with a tendency as
// its text, which no spreadsheet reads as a number.
ExportCell grade(const domain::Grade& value) {
  if (value.tendency == domain::Tendency::none) return number(value.value);
  return text(value.toString());
}

// The term grade: stored as a number, a suggestion marked with "*", none empty.
ExportCell termGrade(const TermGradeSummary& summary) {
  // A stored term grade wins over a suggestion; a suggested 2 without a stored grade becomes the
  // text "2*".
  if (summary.stored) return number(summary.stored->grade);
  if (summary.effective) return text(std::to_string(*summary.effective) + "*");
  return empty();
}

std::vector<ExportCell> studentCells(const Student& student, const l10n::AppLocalizations& t) {
  // The third cell is the status column: empty for an active student, the inactive badge
  // otherwise.
  return {text(student.lastName), text(student.firstName),
          text(student.active ? std::string() : t.inactiveBadge())};
}

std::string termGradeTitle(domain::Term term, const l10n::AppLocalizations& t) {
  return term == domain::Term::midterm ? t.midtermGrade() : t.finalTermGrade();
}

std::string termAverageTitle(domain::Term term, const l10n::AppLocalizations& t) {
  return t.trackAverage(term == domain::Term::midterm ? t.midtermOption() : t.finalTermOption());
}

void addFootnote(ExportSheet& sheet, const l10n::AppLocalizations& t) {
  // The blank row sets the footnote apart from the table.
  sheet.rows.emplace_back();
  sheet.rows.push_back({{t.suggestionFootnote(), ExportStyle::note}});
}

ExportSheet overviewSheet(const Gradebook& gradebook, domain::Term term, std::string name,
                          const l10n::AppLocalizations& t, const LessonRecord* lessons) {
  // The three attendance columns appear only when a lesson record is given and holds lessons.
  const bool attendance = lessons && lessons->hasLessons();
  const auto& l = l10n::lessonTexts();
  ExportSheet sheet;
  sheet.name = std::move(name);
  sheet.columnWidths = {kNameWidth, kNameWidth, kStatusWidth};
  std::vector<ExportCell> titles{title(t.lastNameLabel()), title(t.firstNameLabel()),
                                 title(t.statusColumn())};
  for (const auto& subject : gradebook.subjects()) {
    titles.push_back(title(t.labelWithDetail(subject.name, termGradeTitle(term, t))));
    titles.push_back(title(t.trackAverage(subject.name)));
    // Two widths per subject, one for each of the two titles just added.
    sheet.columnWidths.insert(sheet.columnWidths.end(), {kWideValueWidth, kValueWidth});
  }
  if (attendance) {
    for (const auto& heading : {l.missedColumn(), l.unexcusedColumn(), l.minutesLateColumn()}) {
      titles.push_back(title(heading));
      sheet.columnWidths.push_back(kWideValueWidth);
    }
  }
  sheet.rows.push_back(std::move(titles));
  for (const auto& student : gradebook.students()) {
    auto row = studentCells(student, t);
    for (const auto& subject : gradebook.subjects()) {
      const auto summary = gradebook.termGradeSummary(student, subject, term);
      row.push_back(termGrade(summary));
      row.push_back(average(summary.average));
    }
    if (attendance) {
      // Attendance totals are summed over the period that belongs to the exported term.
      const auto totals = lessons->totalsOf(
          student.id, attendancePeriodOf(lessons->schoolClass(), term));
      for (int value : {totals.missed, totals.missedUnexcused, totals.minutesLate}) {
        row.push_back(number(value));
      }
    }
    sheet.rows.push_back(std::move(row));
  }
  addFootnote(sheet, t);
  return sheet;
}

// One subject: three title rows (exam name, date, what the column holds), then one row per
// student.
ExportSheet subjectSheet(const Gradebook& gradebook, const Subject& subject, std::string name,
                         const l10n::AppLocalizations& t) {
  ExportSheet sheet;
  sheet.name = std::move(name);
  // Matches the three title rows built below.
  sheet.titleRows = 3;
  sheet.columnWidths = {kNameWidth, kNameWidth, kStatusWidth};
  std::vector<std::vector<ExportCell>> titles(3);
  titles[0] = {title(t.lastNameLabel()), title(t.firstNameLabel()), title(t.statusColumn())};
  // Under the name and status titles, the date and kind rows start with three empty cells.
  titles[1] = titles[2] = {empty(), empty(), empty()};
  const auto addColumn = [&](std::string top, std::string date, std::string kind, double width) {
    titles[0].push_back(title(std::move(top)));
    titles[1].push_back(date.empty() ? empty() : title(std::move(date)));
    titles[2].push_back(kind.empty() ? empty() : title(std::move(kind)));
    sheet.columnWidths.push_back(width);
  };

  const auto tracks = gradebook.tracksOf(subject);
  std::vector<Exam> exams;
  for (const auto& track : tracks) {
    for (const auto& exam : gradebook.examsOf(track)) exams.push_back(exam);
  }
  for (const auto& exam : exams) {
    const std::string date = l10n::formatDate(exam.date);
    if (exam.mode == domain::GradingMode::points) {
      // A points exam takes two columns, the points and then the grade; a missing total shows as
      // "–".
      const std::string total = exam.totalPoints ? domain::formatPoints(*exam.totalPoints) : "–";
      addColumn(exam.name, date, t.pointsOutOf(total), kValueWidth);
      // The grade column of a points exam has no name or date of its own; it stands under the exam
      // in the column before it.
      addColumn({}, {}, t.gradeColumn(), kValueWidth);
    } else {
      addColumn(exam.name, date, t.gradeColumn(), kValueWidth);
    }
  }
  for (const auto& track : tracks) addColumn(t.trackAverage(track.name), {}, {}, kValueWidth);
  for (const auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
    addColumn(termAverageTitle(term, t), {}, {}, kValueWidth);
    addColumn(termGradeTitle(term, t), {}, {}, kValueWidth);
  }
  for (auto& row : titles) sheet.rows.push_back(std::move(row));

  for (const auto& student : gradebook.students()) {
    auto row = studentCells(student, t);
    for (const auto& exam : exams) {
      const bool points = exam.mode == domain::GradingMode::points;
      // A student who does not take part in the exam gets no entry, so all of that exam's cells
      // stay empty.
      const auto entry = gradebook.participates(student, exam) ? gradebook.entry(exam, student)
                                                               : std::nullopt;
      if (points) {
        // Points are written only for a graded entry that has points; any other state leaves the
        // points cell empty.
        if (entry && entry->state == domain::GradeState::graded && entry->points) {
          row.push_back(number(*entry->points, ExportStyle::points));
        } else {
          row.push_back(empty());
        }
      }
      // Absence is tested before the grade, so an absent entry shows the short absence mark.
      if (entry && entry->state == domain::GradeState::absent) {
        row.push_back(text(t.absentShort()));
      } else if (const auto value = Gradebook::gradeOf(entry)) {
        row.push_back(grade(*value));
      } else {
        row.push_back(empty());
      }
    }
    // The order of the cells must match the title columns: the track averages, then for each term
    // its average followed by its term grade.
    for (const auto& track : tracks) row.push_back(average(gradebook.trackAverage(student, track)));
    for (const auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
      const auto summary = gradebook.termGradeSummary(student, subject, term);
      row.push_back(average(summary.average));
      row.push_back(termGrade(summary));
    }
    sheet.rows.push_back(std::move(row));
  }
  addFootnote(sheet, t);
  return sheet;
}

std::string cutToCharacters(const std::string& text, std::size_t count) {
  // Counts and cuts in UTF-8 characters rather than bytes, so a multi-byte letter is never split.
  if (static_cast<std::size_t>(g_utf8_strlen(text.c_str(), -1)) <= count) return text;
  const char* end = g_utf8_offset_to_pointer(text.c_str(), static_cast<glong>(count));
  return std::string(text.c_str(), end);
}

}  // namespace

std::string sheetName(const std::string& wanted, const std::vector<std::string>& taken) {
  std::string base;
  // Characters that spreadsheets forbid in sheet names are replaced by '-': "Deutsch/Kunst"
  // becomes "Deutsch-Kunst".
  for (char c : wanted) base += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '-';
  // Spreadsheets refuse a name that starts or ends with an apostrophe, and an empty one.
  while (!base.empty() && base.front() == '\'') base.erase(0, 1);
  while (!base.empty() && base.back() == '\'') base.pop_back();
  // A name made only of apostrophes, or given empty, becomes "-".
  if (base.empty()) base = "-";
  const auto isTaken = [&taken](const std::string& name) {
    const std::string folded = foldedText(name);
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& other) { return foldedText(other) == folded; });
  };
  std::string name = cutToCharacters(base, kMaxSheetName);
  // Numbers from 2 upward until the name is free; the base is cut so that base and suffix fit into
  // 31 characters, e.g. 27 characters plus " (2)".
  for (int n = 2; isTaken(name); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    name = cutToCharacters(base, kMaxSheetName - suffix.size()) + suffix;
  }
  return name;
}

GradeExport buildGradeExport(const Gradebook& gradebook, domain::Term term,
                             const l10n::AppLocalizations& texts, const LessonRecord* lessons) {
  GradeExport result;
  // The overview's name starts the list of taken names, and each subject name is added once
  // chosen, so later subjects are checked against all the sheets before them.
  std::vector<std::string> names{texts.overviewTab()};
  // The overview name is used as it is and does not go through sheetName.
  result.sheets.push_back(overviewSheet(gradebook, term, names.front(), texts, lessons));
  for (const auto& subject : gradebook.subjects()) {
    names.push_back(sheetName(subject.name, names));
    result.sheets.push_back(subjectSheet(gradebook, subject, names.back(), texts));
  }
  return result;
}

}  // namespace vidaroradi::data
