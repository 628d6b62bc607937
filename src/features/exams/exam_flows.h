#pragma once

// What the exam screen's header starts: switching the grading mode, editing and deleting
// the exam. Each flow waits for its dialog, goes on only while its view is on screen, and
// writes through the exam repository.

#include <gtkmm/widget.h>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "domain/enums.h"

namespace vidaroradi::features {

// Answers whether the exam now is graded the requested way.
Task<bool> switchGradingMode(Gtk::Widget& view, app::ServiceContainer& services,
                             data::Exam exam, domain::GradingMode requested);

// Asks before a lower total cuts results down to it ("3 Ergebnisse liegen über 2 Punkten und
// werden auf 2 gesetzt.", "Abbrechen" / "Kürzen"). True when no result is above the total or
// the user agreed; false when he cancelled, the count could not be read (error toast) or the
// view has gone.
Task<bool> confirmCuttingResults(Gtk::Widget& view, app::ServiceContainer& services,
                                 std::int64_t examId, double total);

Task<void> editExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam);

// On success the subject screen of the exam's subject opens.
Task<void> deleteExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam,
                      std::int64_t classId, std::int64_t subjectId);

}  // namespace vidaroradi::features
