#include "features/reports/report_actions.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "data/async/main_loop.h"
#include "features/reports/report_file_name.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

using GradebookValue = app::AsyncValue<data::GradebookRef>;

// Completes the source with a settled value; false while it is still loading.
bool settleWith(TaskSource<data::GradebookRef>& source, const GradebookValue& value) {
  if (value.isLoading()) return false;
  if (value.hasError()) source.setException(value.error());
  else source.setValue(*value.value());
  return true;
}

// The gradebook as soon as the service has one (or has failed). A report opened while the
// gradebook reloads waits for the reload rather than printing the state before the change.
Task<data::GradebookRef> firstGradebook(app::ServiceContainer& services, std::int64_t classId) {
  const auto& key = app::services::gradebook(classId);
  TaskSource<data::GradebookRef> source;
  if (settleWith(source, services.read(key))) return source.task();
  auto listening = std::make_shared<app::Subscription>();
  *listening = services.listen<GradebookValue>(key, [source, listening](const GradebookValue& value) {
    if (value.isLoading() || !listening->active()) return;
    // Settled later, outside the container's notification: the waiting rendering goes on from
    // there, and this listener is removed there.
    listening->reset();
    postToMainLoop([source, value]() mutable { settleWith(source, value); });
  });
  return source.task();
}

std::string fileNameOf(std::vector<std::string> parts) { return reportFileName(parts); }

}  // namespace

ReportSources reportSources(app::ServiceContainer& services, std::int64_t classId) {
  const auto& platform = services.read(app::services::platform);
  return {[&services, classId] { return firstGradebook(services, classId); },
          [&services] { return services.read(app::services::averageDecimals); },
          platform ? platform->printing() : nullptr, platform ? platform->fileChooser() : nullptr,
          [&services] { return services.read(app::services::poorResultsRule); }};
}

// Plain functions, not coroutines: GCC 12 mishandles brace-initialised temporaries in
// coroutine bodies.
Task<void> showClassReport(Gtk::Widget& view, app::ServiceContainer& services,
                           data::SchoolClass schoolClass) {
  ReportFunction report = [](const ReportBuilder& builder, const ReportChoices& choices) {
    return builder.classOverview(choices.term);
  };
  return showReportDialog(view, reportSources(services, schoolClass.id), std::move(report),
                          fileNameOf({appTexts().overviewFileName(), schoolClass.name}),
                          {.term = true});
}

Task<void> showStudentReport(Gtk::Widget& view, app::ServiceContainer& services,
                             data::Student student, std::string className) {
  // The student as the rendered gradebook holds them, so a change made while the dialog is
  // open shows in the report.
  ReportFunction report = [id = student.id](const ReportBuilder& builder, const ReportChoices&) {
    const auto current = builder.gradebook().student(id);
    if (!current) throw std::runtime_error("Student not found");
    return builder.studentReport(*current);
  };
  return showReportDialog(view, reportSources(services, student.classId), std::move(report),
                          fileNameOf({student.lastName, student.firstName, std::move(className)}));
}

Task<void> showExamReport(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t classId, data::Exam exam, std::string subjectName) {
  ReportFunction report = [id = exam.id](const ReportBuilder& builder, const ReportChoices&) {
    const auto current = builder.gradebook().exam(id);
    if (!current) throw std::runtime_error("Exam not found");
    return builder.examResults(*current);
  };
  return showReportDialog(view, reportSources(services, classId), std::move(report),
                          fileNameOf({std::move(subjectName), exam.name}));
}

Task<void> showResultSlips(Gtk::Widget& view, app::ServiceContainer& services,
                           std::int64_t classId, data::Exam exam, std::string subjectName) {
  ReportFunction report = [id = exam.id](const ReportBuilder& builder,
                                         const ReportChoices& choices) {
    const auto current = builder.gradebook().exam(id);
    if (!current) throw std::runtime_error("Exam not found");
    return builder.resultSlips(*current, choices.includeAbsent);
  };
  return showReportDialog(view, reportSources(services, classId), std::move(report),
                          fileNameOf({appTexts().resultSlips(), std::move(subjectName), exam.name}),
                          {.includeAbsent = true},
                          ReportHeading{appTexts().resultSlips(), appTexts().slipsDialogDescription()});
}

}  // namespace vidaroradi::features
