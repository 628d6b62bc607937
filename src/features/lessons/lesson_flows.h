#pragma once

// What the lesson record's buttons start: recording a lesson, deleting one, and taking the
// marks of a half-year over as a grade. Each flow waits for its dialog, goes on only while
// its view is on screen, and writes through the lesson repository.

#include <gtkmm/widget.h>

#include <cstdint>
#include <vector>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "data/lesson_record.h"

namespace vidaroradi::features {

// The dialog (today, one hour), then the new lesson's screen.
Task<void> recordLesson(Gtk::Widget& view, app::ServiceContainer& services,
                        data::SchoolClass schoolClass, std::int64_t subjectId);

// Asks first; afterwards the subject's screen opens when `backToSubject` is set.
Task<void> deleteLesson(Gtk::Widget& view, app::ServiceContainer& services,
                        std::int64_t classId, data::Lesson lesson, bool backToSubject);

// Asks for the track (and the half-year), then enters the suggestions; when the grade of
// that name is there already it asks before updating it.
Task<void> takeOverMarks(Gtk::Widget& view, app::ServiceContainer& services,
                         data::SchoolClass schoolClass, std::int64_t subjectId,
                         std::vector<data::Track> tracks);

}  // namespace vidaroradi::features
