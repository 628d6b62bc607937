#pragma once

// The question before grades are exported: which term the overview shows and which file
// format. It returns the choice; the flow writes the file.

#include <gtkmm/widget.h>

#include <optional>

#include "data/async/task.h"
#include "domain/enums.h"

namespace vidaroradi::features {

enum class ExportFormat { xlsx, csv };

struct GradeExportChoice {
  domain::Term term = domain::Term::finalTerm;
  ExportFormat format = ExportFormat::xlsx;
};

// "Halbjahresnote" or "Jahresnote" (preselected), and the workbook (preselected) or the CSV
// file of the overview; none when the teacher cancels.
Task<std::optional<GradeExportChoice>> showGradeExportDialog(Gtk::Widget& view);

}  // namespace vidaroradi::features
