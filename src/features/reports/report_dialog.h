#pragma once

// The report dialog: the one place from which reports are printed or saved as PDF files.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/platform_services.h"
#include "data/async/task.h"
#include "data/gradebook.h"
#include "domain/enums.h"
#include "features/reports/report_builder.h"

namespace vidaroradi::features {

// What the user chose in the dialog; a report reads what concerns it.
struct ReportChoices {
  domain::Term term = domain::Term::finalTerm;
  bool includeAbsent = true;
};

// What the dialog asks besides print or save: the term (half-year or year grades, year
// preselected) and whether absent students are included (ticked at first).
struct ReportQuestions {
  bool term = false;
  bool includeAbsent = false;
};

// The dialog's title and the sentence under it; by default those of a report ("Bericht").
struct ReportHeading {
  std::string title;
  std::string description;
};

// A report: the PDF of one report of the builder's class for the user's choices.
using ReportFunction = std::function<Task<PdfBytes>(const ReportBuilder&, const ReportChoices&)>;

// What the dialog reads and uses besides the report. Every rendering reads the class's
// gradebook afresh: `readGradebook` gives its current value (null once the class is gone),
// `averageDecimals` and `poorResultsRule` the user's settings (the default rule when unset).
struct ReportSources {
  std::function<Task<data::GradebookRef>()> readGradebook;
  std::function<int()> averageDecimals;
  app::Printing* printing = nullptr;
  app::FileChooser* fileChooser = nullptr;
  std::function<domain::PoorResultsRule()> poorResultsRule;
};

// Opens the modal report dialog over the view's window and finishes when it is closed.
// "Drucken" hands the rendered PDF to the print service under the file name as job name
// and keeps the dialog open; "Als PDF speichern" asks for a path (PDF files offered, the
// file name + ".pdf" suggested), renders, writes the file, shows "PDF gespeichert" and
// closes the dialog. Both buttons are disabled while either runs; failures become the
// error toast. "Abbrechen" closes it. `fileName` has no extension.
Task<void> showReportDialog(Gtk::Widget& view, ReportSources sources, ReportFunction report,
                            std::string fileName, ReportQuestions questions = {},
                            std::optional<ReportHeading> heading = std::nullopt);

// The path to save to: ".pdf" is appended unless the path already ends in it, in any case.
std::string withPdfExtension(std::string path);

}  // namespace vidaroradi::features
