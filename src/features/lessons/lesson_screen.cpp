/*
 * Shows one lesson as a list of participant rows and keeps that list in step with the class's
 * lesson record. LessonScreen listens to the record key and sends each async value through set().
 * set() shows a loading or error state, a missing-lesson message, or a LessonView, which it builds
 * once and afterwards only updates. LessonView rebuilds its rows only when the ordered participant
 * ids change and otherwise updates each row in place. Every row gets LessonWrites closures that
 * run repository writes guarded on the screen widget, and a move callback that goes through
 * focusNext.
 */
#include "features/lessons/lesson_screen.h"

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/lesson_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/labels.h"
#include "app/views/operation.h"
#include "app/views/run_guarded.h"
#include "app/views/scroll_into_view.h"
#include "features/lessons/lesson_flows.h"
#include "l10n/formatting.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

namespace {

using l10n::lessonTexts;

// When the app paths value holds nothing yet, the rows get an empty path instead of a pictures
// folder.
std::filesystem::path picturesOf(app::ServiceContainer& services) {
  const auto& paths = services.read(app::services::appPaths);
  return paths.value() ? paths.value()->pictures() : std::filesystem::path();
}

// Plain coroutines with their arguments by value (see exam_screen.cpp).
Task<void> writeAttendance(std::shared_ptr<data::LessonRepository> repository,
                           std::int64_t lessonId, std::int64_t studentId,
                           domain::Attendance attendance, std::optional<int> minutes) {
  // The arguments are coroutine parameters taken by value, so the repository pointer and ids live
  // in the coroutine frame and stay valid across the suspension after the calling lambda is gone.
  co_await repository->setAttendance(lessonId, studentId, attendance, minutes);
}
Task<void> writeExcused(std::shared_ptr<data::LessonRepository> repository, std::int64_t lessonId,
                        std::int64_t studentId, bool excused) {
  co_await repository->setExcused(lessonId, studentId, excused);
}
Task<void> writeMark(std::shared_ptr<data::LessonRepository> repository, std::int64_t lessonId,
                     std::int64_t studentId, std::optional<domain::LessonMark> mark) {
  co_await repository->setMark(lessonId, studentId, mark);
}
Task<void> writeHomework(std::shared_ptr<data::LessonRepository> repository,
                         std::int64_t lessonId, std::int64_t studentId, bool missing) {
  co_await repository->setHomeworkMissing(lessonId, studentId, missing);
}
Task<void> writeNote(std::shared_ptr<data::LessonRepository> repository, std::int64_t lessonId,
                     std::int64_t studentId, std::string note) {
  co_await repository->setNote(lessonId, studentId, std::move(note));
}

// Passes std::nullopt for the success text and lessonNotSaved for the failure text; the bool task
// is whatever runGuarded returns.
Task<bool> guarded(Gtk::Widget& screen, std::function<Task<void>()> action) {
  return app::runGuarded(screen, std::move(action), std::nullopt, lessonTexts().lessonNotSaved());
}

// The row writes, guarded on the screen (which outlives the rows) and without a success
// message.
LessonWrites lessonWrites(app::ServiceContainer& services, Gtk::Widget& screen,
                          std::int64_t lessonId) {
  // The repository is read each time a setter runs, not once here, so every write uses the
  // repository the container holds at that moment; services is captured by reference and must
  // outlive every row.
  auto repository = [&services] { return services.read(app::services::lessonRepository); };
  LessonWrites writes;
  writes.setAttendance = [&screen, repository, lessonId](std::int64_t studentId,
                                                         domain::Attendance attendance,
                                                         std::optional<int> minutes) {
    // The action holds the repository and all arguments by value, so runGuarded can start it later
    // without touching the setter's parameters.
    std::function<Task<void>()> action = [r = repository(), lessonId, studentId, attendance,
                                          minutes] {
      return writeAttendance(r, lessonId, studentId, attendance, minutes);
    };
    return guarded(screen, action);
  };
  writes.setExcused = [&screen, repository, lessonId](std::int64_t studentId, bool excused) {
    std::function<Task<void>()> action = [r = repository(), lessonId, studentId, excused] {
      return writeExcused(r, lessonId, studentId, excused);
    };
    return guarded(screen, action);
  };
  writes.setMark = [&screen, repository, lessonId](std::int64_t studentId,
                                                   std::optional<domain::LessonMark> mark) {
    std::function<Task<void>()> action = [r = repository(), lessonId, studentId, mark] {
      return writeMark(r, lessonId, studentId, mark);
    };
    return guarded(screen, action);
  };
  writes.setHomeworkMissing = [&screen, repository, lessonId](std::int64_t studentId,
                                                              bool missing) {
    std::function<Task<void>()> action = [r = repository(), lessonId, studentId, missing] {
      return writeHomework(r, lessonId, studentId, missing);
    };
    return guarded(screen, action);
  };
  writes.setNote = [&screen, repository, lessonId](std::int64_t studentId, std::string note) {
    std::function<Task<void>()> action = [r = repository(), lessonId, studentId, note] {
      return writeNote(r, lessonId, studentId, note);
    };
    return guarded(screen, action);
  };
  return writes;
}

// Joins subject name and class name, adding the double-lesson text only when hours is 2; for
// example "Math", "5b" and 2 hours give "Math · 5b · " followed by that text. An unknown subject
// leaves the name empty, giving " · 5b".
std::string subtitleOf(const data::LessonRecord& record, const data::Lesson& lesson) {
  const auto subject = record.subject(lesson.subjectId);
  std::string subtitle = (subject ? subject->name : std::string()) + " · " +
                         record.schoolClass().name;
  if (lesson.hours == 2) subtitle += " · " + lessonTexts().doubleLesson();
  return subtitle;
}

}  // namespace

// Builds the back and delete buttons, puts the list into the scroller and body_, wraps body_ in
// the scaffold, and ends with update() to create the rows. ids_ starts empty, so any non-empty
// participant list goes down the rebuild path.
LessonView::LessonView(app::ServiceContainer& services, Gtk::Widget& screen,
                       std::int64_t classId, const data::LessonRecord& record,
                       const data::Lesson& lesson)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      screen_(screen),
      classId_(classId),
      lesson_(lesson) {
  const auto subject = record.subject(lesson_.subjectId);
  back_ = app::makeButton(subject ? subject->name : std::string(), "go-previous-symbolic",
                          app::ButtonStyle::outline);
  // lesson_ is read at click time, so after an update the button leads to the current subject's
  // page of the class.
  back_->signal_clicked().connect([this] {
    services_.read(app::services::router)->go(app::Routes::subject(classId_, lesson_.subjectId));
  });
  auto* remove = app::makeIconButton("user-trash-symbolic", lessonTexts().deleteLesson());
  // Deletes using the lesson_ copy current at click time.
  app::onOperation(*remove, [this] {
    return deleteLesson(screen_, services_, classId_, lesson_, true);
  });

  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.set_activate_on_single_click(false);
  list_.get_style_context()->add_class("lesson-list");
  // There is never horizontal scrolling, so rows are laid out to the visible width and scroll only
  // vertically.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(list_);
  body_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  scaffold_ = std::make_unique<app::ScreenScaffold>(
      lessonTexts().lessonTitle(l10n::formatDate(lesson_.date)), subtitleOf(record, lesson_),
      std::vector<Gtk::Widget*>{back_, remove}, body_);
  pack_start(*scaffold_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  update(record, lesson);
}

void LessonView::focusFirst() {
  // Does nothing when the lesson has no participants.
  if (!rowList_.empty()) rowList_.front()->grab_focus();
}

// body_ is a member of this view and is only borrowed by the scaffold, so it is taken out of its
// parent first; then the scaffold is unpacked and destroyed while this box still exists.
LessonView::~LessonView() {
  if (auto* parent = dynamic_cast<Gtk::Container*>(body_.get_parent())) parent->remove(body_);
  if (scaffold_) remove(*scaffold_);
  scaffold_.reset();
}

// Row i always belongs to participant i. Equal id lists in the same order update the rows in
// place; any difference, even only in order such as [3,5] against [5,3], rebuilds them all.
void LessonView::update(const data::LessonRecord& record, const data::Lesson& lesson) {
  lesson_ = lesson;
  scaffold_->setTitle(lessonTexts().lessonTitle(l10n::formatDate(lesson_.date)));
  scaffold_->setSubtitle(subtitleOf(record, lesson_));
  const auto participants = record.participants(lesson_);
  std::vector<std::int64_t> ids;
  ids.reserve(participants.size());
  for (const auto& student : participants) ids.push_back(student.id);
  if (ids == ids_) {
    // rows_ and ids_ are set together at each rebuild, so equal ids also mean rows_ has one row
    // per participant.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      rows_[i]->update(participants[i], record.entry(lesson_.id, participants[i].id));
    }
    return;
  }
  // Another set of participants (rare: a student added or deactivated): the rows anew.
  for (auto& row : rows_) list_.remove(*row);
  rows_.clear();
  rowList_.clear();
  // Pictures and writes are made once per rebuild and shared by every new row.
  const auto pictures = picturesOf(services_);
  const auto writes = lessonWrites(services_, screen_, lesson_.id);
  for (const auto& student : participants) {
    auto row = std::make_unique<LessonRow>(student, record.entry(lesson_.id, student.id),
                                           pictures, writes);
    // The callback captures the student id, not the index, so focusNext looks up the row's
    // position at the time of the move.
    row->setMove([this, id = student.id](int step) { focusNext(id, step); });
    list_.append(*row);
    // rowList_ mirrors rows_ as plain pointers; rows() and the focus methods use it.
    rowList_.push_back(row.get());
    rows_.push_back(std::move(row));
  }
  ids_ = std::move(ids);
}

// Finds the student by linear search and moves by step. With 3 rows, index 2 and step 1, next is
// 3, so it returns false and the focus stays; step -1 at index 0 and an unknown student also
// return false.
bool LessonView::focusNext(std::int64_t studentId, int step) {
  for (std::size_t i = 0; i < rowList_.size(); ++i) {
    if (rowList_[i]->studentId() != studentId) continue;
    const auto next = static_cast<long>(i) + step;
    if (next < 0 || next >= static_cast<long>(rowList_.size())) return false;
    LessonRow& row = *rowList_[static_cast<std::size_t>(next)];
    row.grab_focus();
    // Scrolls after the focus moves, so the newly focused row is visible.
    app::scrollIntoView(row);
    return true;
  }
  return false;
}

LessonScreen::LessonScreen(app::ServiceContainer& services, std::int64_t classId,
                           std::int64_t lessonId)
    : services_(services), classId_(classId), lessonId_(lessonId) {
  const auto& key = app::services::lessonRecord(classId_);
  // record_ keeps the subscription; the current value is then applied at once, so the screen does
  // not wait for the next change.
  record_ = services_.listen<app::AsyncValue<data::LessonRecordRef>>(
      key, [this](const auto& value) { set(value); });
  set(services_.read(key));
  show_all();
}

// view_ does not own the view, which belongs to the content given to showContent; the pointer is
// cleared here.
LessonScreen::~LessonScreen() { view_ = nullptr; }

// Non-data values show loading or an error, data without the lesson shows a message, and otherwise
// the existing view is updated or a new one is built. Any exception from building or updating
// becomes an error view.
void LessonScreen::set(const app::AsyncValue<data::LessonRecordRef>& value) {
  const data::LessonRecordRef* record = value.value();
  if (!value.isData()) {
    // A reload keeps the lesson on screen; only the first load shows the loading view.
    if (view_ && record && value.isLoading()) return;
    view_ = nullptr;
    if (value.hasError()) showError(value.errorMessage());
    else showLoading();
    return;
  }
  // An empty record reference counts as a missing lesson, the same as an id not found in the
  // record.
  const auto lesson = *record ? (*record)->lesson(lessonId_) : std::nullopt;
  if (!lesson) {
    view_ = nullptr;
    showContent(app::centredMessage(lessonTexts().lessonMissing()));
    return;
  }
  try {
    if (view_) {
      view_->update(**record, *lesson);
      return;
    }
    auto view = std::make_unique<LessonView>(services_, *this, classId_, **record, *lesson);
    // The raw pointer is taken before ownership moves into showContent.
    view_ = view.get();
    showContent(std::move(view));
    // The first student has the keyboard: the marks can be typed at once.
    view_->focusFirst();
  } catch (const std::exception& error) {
    // Clearing view_ makes the next data value build a fresh LessonView instead of updating the
    // one that threw.
    view_ = nullptr;
    showError(error.what());
  }
}

}  // namespace vidaroradi::features
