#pragma once

// One track on a subject's page: its name and share, "Neue Prüfung" and a row per exam
// (date, name, "Punkte" badge, "x von y benotet", average), each opening its exam. Updated
// in place with every gradebook, rows kept by exam id.

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/keyed_rows.h"
#include "data/gradebook.h"

namespace vidaroradi::features {

class SubjectExamRow : public Gtk::Button {
 public:
  SubjectExamRow(app::ServiceContainer& services, std::int64_t classId);

  void update(const data::Gradebook& gradebook, const data::Exam& exam, int decimals);

 private:
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label date_;
  Gtk::Label name_;
  Gtk::Label pointsBadge_;
  Gtk::Image poorResults_;  // shown when too many results are poor
  app::ServiceContainer* services_ = nullptr;
  Gtk::Label graded_;
  Gtk::Label average_;
  std::int64_t examId_ = 0;
};

class TrackSection : public Gtk::Box {
 public:
  TrackSection(Gtk::Widget& screen, app::ServiceContainer& services, std::int64_t classId,
               std::int64_t trackId);

  void update(const data::Gradebook& gradebook, const data::SubjectWithTracks& subject,
              const data::Track& track, int decimals);

 private:
  app::ServiceContainer& services_;
  std::int64_t classId_;
  Gtk::Label name_;
  Gtk::Label share_;
  Gtk::Label noExams_;
  Gtk::Box exams_{Gtk::ORIENTATION_VERTICAL, 8};
  app::KeyedRows<SubjectExamRow> examRows_{exams_};
};

}  // namespace vidaroradi::features
