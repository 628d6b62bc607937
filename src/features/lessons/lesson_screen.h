#pragma once

// The page of one lesson: a row per participant (lesson_row.h) under the lesson's date and
// subject. It follows the class's lesson record, which comes again after every write; the
// rows are updated in place, so the focus and what is being typed survive.

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "app/views/screen_scaffold.h"
#include "data/lesson_record.h"
#include "features/lessons/lesson_row.h"

namespace vidaroradi::features {

class LessonView : public Gtk::Box {
 public:
  LessonView(app::ServiceContainer& services, Gtk::Widget& screen, std::int64_t classId,
             const data::LessonRecord& record, const data::Lesson& lesson);
  ~LessonView() override;

  void update(const data::LessonRecord& record, const data::Lesson& lesson);

  const std::vector<LessonRow*>& rows() const { return rowList_; }
  void focusFirst();
  // Moves the focus to the row after (or before) the student's; true when there is one.
  bool focusNext(std::int64_t studentId, int step = 1);

 private:
  app::ServiceContainer& services_;
  Gtk::Widget& screen_;
  std::int64_t classId_;
  data::Lesson lesson_;
  std::vector<std::int64_t> ids_;
  std::vector<std::unique_ptr<LessonRow>> rows_;
  std::vector<LessonRow*> rowList_;

  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::ScrolledWindow scroller_;
  Gtk::ListBox list_;
  Gtk::Button* back_ = nullptr;
  std::unique_ptr<app::ScreenScaffold> scaffold_;
};

class LessonScreen : public app::AsyncViewBase {
 public:
  LessonScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t lessonId);
  ~LessonScreen() override;

  // Null while loading, failed or when the lesson does not exist.
  LessonView* view() { return view_; }

 private:
  void set(const app::AsyncValue<data::LessonRecordRef>& value);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t lessonId_;
  LessonView* view_ = nullptr;
  app::Subscription record_;
};

}  // namespace vidaroradi::features
