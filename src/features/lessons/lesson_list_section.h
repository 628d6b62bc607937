#pragma once

// The subject screen's lessons: "Stunden (n)" folded open once there are lessons, one line
// per lesson, newest first, each with its date, a short count and buttons to open and to
// delete it. Follows the class's lesson record.

#include <gtkmm/box.h>
#include <gtkmm/expander.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <vector>

#include "app/services/async_value.h"
#include "app/services/service_container.h"
#include "data/lesson_record.h"

namespace vidaroradi::features {

class LessonListSection : public Gtk::Box {
 public:
  LessonListSection(Gtk::Widget& screen, app::ServiceContainer& services, std::int64_t classId,
                    std::int64_t subjectId);

  // The lines' texts, newest first (for tests and assistive technology alike).
  std::vector<std::string> lineTexts() const { return texts_; }

 private:
  void set(const app::AsyncValue<data::LessonRecordRef>& value);

  Gtk::Widget& screen_;
  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t subjectId_;
  std::vector<data::Lesson> shown_;
  std::vector<std::string> texts_;
  Gtk::Expander expander_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 4};
  app::Subscription record_;
};

}  // namespace vidaroradi::features
