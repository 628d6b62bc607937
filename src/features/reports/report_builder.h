#pragma once

// The reports of a class: the class overview, the result list of an exam, the grade overview
// of a student and the result slips of an exam, each laid out from the class's gradebook and
// written as a PDF.

#include <vector>

#include "data/async/task.h"
#include "data/gradebook.h"
#include "domain/date_time.h"
#include "domain/enums.h"
#include "domain/poor_results.h"
#include "features/reports/report_document.h"
#include "features/reports/report_fonts.h"
#include "l10n/app_localizations.h"

namespace vidaroradi::features {

using PdfBytes = std::vector<unsigned char>;

class ReportBuilder {
 public:
  // The gradebook must not be null. `createdAt` is the date every report shows (now by
  // default); `poorResultsRule` decides when an exam's results carry the line for the head of
  // school. The catalogue must outlive the builder and the renderings it starts.
  ReportBuilder(data::GradebookRef gradebook, ReportFonts fonts,
                const l10n::AppLocalizations& texts, int averageDecimals,
                domain::DateTime createdAt = now(),
                domain::PoorResultsRule poorResultsRule = domain::defaultPoorResultsRule);

  // The PDFs, rendered on a background thread.
  Task<PdfBytes> classOverview(domain::Term term) const;
  Task<PdfBytes> examResults(const data::Exam& exam) const;
  Task<PdfBytes> studentReport(const data::Student& student) const;
  // One slip per participant of the exam (absent ones only when asked for), to be cut apart
  // and handed out: each names only its own student and otherwise shows the class's average
  // and distribution and the grading key (result_slips.cpp).
  Task<PdfBytes> resultSlips(const data::Exam& exam, bool includeAbsent) const;

  // The same laid out as documents, and rendered on the calling thread.
  ReportDocument classOverviewDocument(domain::Term term) const;
  ReportDocument examResultsDocument(const data::Exam& exam) const;
  ReportDocument studentReportDocument(const data::Student& student) const;
  SlipSheet resultSlipsDocument(const data::Exam& exam, bool includeAbsent) const;
  PdfBytes render(const ReportDocument& document) const;
  PdfBytes render(const SlipSheet& sheet) const;

  static domain::DateTime now();

  // The gradebook the reports are laid out from.
  const data::Gradebook& gradebook() const { return *gradebook_; }

 private:
  Task<PdfBytes> renderInBackground(ReportDocument document) const;

  // "7b · Schuljahr 24/25 · Erstellt am 05.03.2025"
  std::string classLine() const;
  // The term grade shown for a student: "–", "3" (stored) or "3*" (suggested).
  std::string termGradeText(const data::Student& student, const data::Subject& subject,
                            domain::Term term) const;
  std::string termName(domain::Term term) const;
  std::string average(std::optional<double> value) const;
  static std::string studentName(const data::Student& student);
  void addHeader(ReportDocument& document, std::string title, std::string subtitle) const;
  void addFootnote(ReportDocument& document) const;
  std::vector<ReportBlock> resultSlip(const data::Exam& exam, const data::Student& student,
                                      const std::string& examLine,
                                      const std::vector<ReportBlock>& classPart) const;

  data::GradebookRef gradebook_;
  ReportFonts fonts_;
  const l10n::AppLocalizations* texts_;
  int averageDecimals_;
  domain::DateTime createdAt_;
  domain::PoorResultsRule poorResultsRule_;
};

}  // namespace vidaroradi::features
