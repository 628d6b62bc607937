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

Task<void> editExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam);

// On success the subject screen of the exam's subject opens.
Task<void> deleteExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam,
                      std::int64_t classId, std::int64_t subjectId);

}  // namespace vidaroradi::features
