/*
 * Keeps the subject screen's lesson list in step with the class's lesson record. The constructor
 * subscribes to the record's service key and applies the current value at once. set() rebuilds the
 * lines only when the lessons or their texts have changed. Each line counts marks and absences
 * over the lesson's participants, and its buttons either open the lesson through the router or
 * start deleteLesson without leaving this screen. The section stays hidden while the subject has
 * no lessons.
 */
#include "features/lessons/lesson_list_section.h"

#include <gtkmm/label.h>

#include "app/app_services.h"
#include "app/lesson_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "features/lessons/lesson_flows.h"
#include "l10n/formatting.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

namespace {

using l10n::lessonTexts;

// "27.10.2024 · Doppelstunde · 12 Bewertungen · 2 fehlen"
std::string lineText(const data::LessonRecord& record, const data::Lesson& lesson) {
  // Both counts run over the lesson's participants only. A participant with a mark and an absence
  // adds to both, so 12 marks and 2 absences give "· 12 Bewertungen · 2 …".
  int marks = 0;
  int missing = 0;
  for (const auto& student : record.participants(lesson)) {
    const auto entry = record.entry(lesson.id, student.id);
    if (entry.mark) ++marks;
    if (entry.attendance == domain::Attendance::missing) ++missing;
  }
  std::string text = l10n::formatDate(lesson.date);
  if (lesson.hours == 2) text += " · " + lessonTexts().doubleLesson();
  // Exactly one mark takes the singular: 1 gives "1 Bewertung", while 0 and 2 give "Bewertungen".
  text += " · " + std::to_string(marks) + (marks == 1 ? " Bewertung" : " Bewertungen");
  if (missing > 0) text += " · " + std::to_string(missing) + " " + lessonTexts().missing();
  return text;
}

}  // namespace

LessonListSection::LessonListSection(Gtk::Widget& screen, app::ServiceContainer& services,
                                     std::int64_t classId, std::int64_t subjectId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      screen_(screen),
      services_(services),
      classId_(classId),
      subjectId_(subjectId) {
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  // The list grows with its content up to 260 pixels and scrolls beyond that.
  scroller_.set_max_content_height(260);
  scroller_.add(lines_);
  expander_.add(scroller_);
  expander_.set_expanded(true);
  pack_start(expander_, Gtk::PACK_SHRINK);
  // Stops an outer show_all from revealing an empty section; set() alone decides whether it is
  // visible.
  set_no_show_all(true);
  const auto& key = app::services::lessonRecord(classId_);
  // record_ holds the subscription for later changes, and the read that follows applies the value
  // already there.
  record_ = services_.listen<app::AsyncValue<data::LessonRecordRef>>(
      key, [this](const auto& value) { set(value); });
  set(services_.read(key));
}

void LessonListSection::set(const app::AsyncValue<data::LessonRecordRef>& value) {
  // A value that is loading, failed or null leaves the lines shown before untouched.
  if (!value.isData() || !*value.value()) return;
  const data::LessonRecord& record = **value.value();
  const auto lessons = record.lessonsOf(subjectId_);
  std::vector<std::string> texts;
  for (const auto& lesson : lessons) texts.push_back(lineText(record, lesson));
  // Both are compared because a line's text can change, for example through a new mark, while the
  // lessons themselves stay the same.
  if (lessons == shown_ && texts == texts_) return;
  shown_ = lessons;
  texts_ = texts;
  // The lines are managed: taking them out destroys them.
  for (Gtk::Widget* child : lines_.get_children()) lines_.remove(*child);
  expander_.set_label(lessonTexts().lessonsHeading() + " (" + std::to_string(lessons.size()) +
                      ")");
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* label = Gtk::make_managed<Gtk::Label>(texts[i]);
    label->set_xalign(0);
    line->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    auto* open = app::makeIconButton("go-next-symbolic", lessonTexts().openLesson());
    // Reads the router on each click and opens the lesson by the id copied into the handler.
    open->signal_clicked().connect([this, id = lessons[i].id] {
      services_.read(app::services::router)->go(app::Routes::lesson(classId_, id));
    });
    auto* remove = app::makeIconButton("user-trash-symbolic", lessonTexts().deleteLesson());
    // The lesson is copied into the handler. Passing false keeps the user on this screen after the
    // deletion.
    app::onOperation(*remove, [this, lesson = lessons[i]] {
      return deleteLesson(screen_, services_, classId_, lesson, false);
    });
    line->pack_start(*open, Gtk::PACK_SHRINK);
    line->pack_start(*remove, Gtk::PACK_SHRINK);
    lines_.pack_start(*line, Gtk::PACK_SHRINK);
  }
  set_visible(!lessons.empty());
  // show_all is needed because no_show_all on the section keeps it from being shown with its
  // parent.
  if (!lessons.empty()) {
    expander_.show_all();
    expander_.show();
  }
}

}  // namespace vidaroradi::features
