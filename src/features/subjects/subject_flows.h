#pragma once

// The subjects tab's and subject screen's actions: each asks first where it must, then
// writes through the repositories (guarded), and goes on only while its view is on screen.

#include <gtkmm/widget.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/repositories/subject_with_tracks.h"

namespace vidaroradi::features {

Task<void> addSubject(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId);
Task<void> renameSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject);
Task<void> deleteSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject);
Task<void> moveSubject(Gtk::Widget& view, app::ServiceContainer& services,
                       std::int64_t subjectId, int step);

Task<void> addTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t subjectId);
Task<void> editTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track);
Task<void> deleteTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track);
Task<void> moveTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t trackId,
                     int step);

// Opens the exam dialog with the proposed name and today's date, creates the exam as
// entered and opens it.
Task<void> createExam(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId,
                      std::int64_t trackId);

}  // namespace vidaroradi::features
