#pragma once

// The grades of a class as tables for a spreadsheet: the overview of one term (one row per
// student, per subject the term grade and the average) and one table per subject with every
// exam, the track and subject averages and the term grades. The XLSX and CSV writers only
// lay these tables out.

#include <cstddef>
#include <string>
#include <vector>

#include "data/exchange/cell_grid.h"
#include "data/gradebook.h"
#include "data/lesson_record.h"
#include "domain/enums.h"
#include "l10n/app_localizations.h"

namespace vidaroradi::data {

// How a cell is shown; numbers are stored as numbers and only their format differs.
enum class ExportStyle {
  plain,
  title,    // a column title
  average,  // a number with the chosen decimals
  points,   // a number as it is (half points)
  note,     // the footnote under a table
};

struct ExportCell {
  CellValue value;
  ExportStyle style = ExportStyle::plain;
};

struct ExportSheet {
  std::string name;
  std::vector<std::vector<ExportCell>> rows;
  std::size_t titleRows = 1;     // frozen with the name columns
  std::size_t frozenColumns = 3;  // last name, first name, status
  std::vector<double> columnWidths;  // in characters
};

struct GradeExport {
  std::vector<ExportSheet> sheets;  // the overview first
};

// The tables of the class for the term of the overview. Grades with a tendency are texts
// ("2-"), whole grades, averages and points are numbers; an absent student's result is
// "abw."; a suggested term grade is marked "3*" (explained by the footnote); deactivated
// students are marked "Inaktiv". Sheet names are unique, at most 31 characters and free of
// the characters that spreadsheets refuse in them. With a lesson record that has lessons the
// overview ends in each student's missed lessons, unexcused ones and minutes late of the
// term's attendance period.
GradeExport buildGradeExport(const Gradebook& gradebook, domain::Term term,
                             const l10n::AppLocalizations& texts,
                             const LessonRecord* lessons = nullptr);

// The names a sheet may carry: "[]:*?/\" replaced by "-", cut to 31 characters, and made
// unique against the names taken so far (ignoring case) by " (2)", " (3)" ….
std::string sheetName(const std::string& wanted, const std::vector<std::string>& taken);

}  // namespace vidaroradi::data
