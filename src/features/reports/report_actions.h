#pragma once

// The screens' "Bericht": each opens the report dialog with its own report and file name,
// over the class's live gradebook, the user's decimals and the registered print and file
// services.

#include <gtkmm/widget.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "features/reports/report_dialog.h"

namespace vidaroradi::features {

// What the dialog reads for the class: the gradebook service's first settled value (its
// failure passed on), the decimals setting, and the platform's printing and file chooser.
ReportSources reportSources(app::ServiceContainer& services, std::int64_t classId);

// The class overview of the chosen term, saved as "Übersicht_<class>".
Task<void> showClassReport(Gtk::Widget& view, app::ServiceContainer& services,
                           data::SchoolClass schoolClass);

// One student's grades, saved as "<last>_<first>_<class>".
Task<void> showStudentReport(Gtk::Widget& view, app::ServiceContainer& services,
                             data::Student student, std::string className);

// The result list of an exam, saved as "<subject>_<exam>".
Task<void> showExamReport(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t classId, data::Exam exam, std::string subjectName);

// The result slips of an exam, saved as "Rückmeldungen_<subject>_<exam>"; the dialog asks
// whether absent students get a slip.
Task<void> showResultSlips(Gtk::Widget& view, app::ServiceContainer& services,
                           std::int64_t classId, data::Exam exam, std::string subjectName);

}  // namespace vidaroradi::features
