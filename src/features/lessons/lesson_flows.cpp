/*
 * Runs the lesson flows as coroutines. Each one shows its dialog over the view, waits for it, and
 * stops when the dialog was cancelled or the view has left the screen; only then does it write
 * through the lesson repository, via runGuarded. The helpers in the anonymous namespace take
 * everything by value, so the lambdas handed to runGuarded capture only copies and shared
 * pointers. Their results come back through shared_ptr out-parameters, such as the new id or an
 * existing grade's id. Taking over marks runs two guarded steps in order, a lookup and then the
 * write, and asks for confirmation between them when a grade already exists.
 */
#include "features/lessons/lesson_flows.h"

#include <glibmm/datetime.h>
#include <gtkmm/comboboxtext.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/lesson_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "app/views/form_dialog.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/lessons/lesson_dialog.h"
#include "l10n/formatting.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

namespace {

using l10n::lessonTexts;

// Built from the local year, month and day only, so the clock time is not carried into the value
// that the school-year and half-year checks compare against.
domain::DateTime today() {
  const auto now = Glib::DateTime::create_now_local();
  return l10n::localDateTime(now.get_year(), now.get_month(), now.get_day_of_month());
}

// Plain coroutines with their arguments by value: GCC 12 destroys the captures of coroutine
// lambdas and temporaries inside an awaited expression twice.
Task<void> createInto(std::shared_ptr<data::LessonRepository> repository, std::int64_t subjectId,
                      domain::DateTime date, int hours, std::shared_ptr<std::int64_t> newId) {
  *newId = co_await repository->create(subjectId, date, hours);
}

// Success or failure reaches the caller only through the result of runGuarded, since this returns
// nothing itself.
Task<void> removeLesson(std::shared_ptr<data::LessonRepository> repository,
                        std::int64_t lessonId) {
  co_await repository->remove(lessonId);
}

// Writes the id of a grade of that name for the track, or none, into `found`, which the caller
// reads after the guarded run has finished.
Task<void> findExisting(std::shared_ptr<data::LessonRepository> repository, std::int64_t trackId,
                        std::string name, std::shared_ptr<std::optional<std::int64_t>> found) {
  *found = co_await repository->findTakeOver(trackId, std::move(name));
}

// Performs the take-over write for the chosen track and half-year under the computed grade name.
Task<void> takeOverInto(std::shared_ptr<data::LessonRepository> repository,
                        std::int64_t subjectId, std::int64_t trackId, domain::Term term,
                        std::string name) {
  co_await repository->takeOver(subjectId, trackId, term, std::move(name));
}

// The take-over dialog's answer; trackName is carried along because the grade's name is built from
// it.
struct TakeOverChoice {
  std::int64_t trackId = 0;
  std::string trackName;
  domain::Term term = domain::Term::midterm;
};

// The track and the half-year (the current one at first).
class TakeOverDialog : public app::FormDialog {
 public:
  // Rows are appended in the order of `tracks`, with the track id as the row id, so a row's number
  // is its index in tracks_. With no tracks, set_active would get -1; takeOverMarks returns before
  // the dialog in that case.
  TakeOverDialog(const std::vector<data::Track>& tracks, domain::Term term)
      : app::FormDialog(lessonTexts().takeOver(), lessonTexts().takeOver(),
                        app::ButtonStyle::primary, lessonTexts().takeOverDescription()),
        tracks_(tracks) {
    const auto& texts = lessonTexts();
    for (const data::Track& track : tracks_) track_.append(std::to_string(track.id), track.name);
    // The last track: oral work usually comes after the written one.
    track_.set_active(static_cast<int>(tracks_.size()) - 1);
    app::setAccessibleName(track_, texts.trackLabel());
    fields().pack_start(*app::labelledField(texts.trackLabel(), track_), Gtk::PACK_SHRINK);
    term_.append("midterm", texts.halfYear(domain::Term::midterm));
    term_.append("finalTerm", texts.halfYear(domain::Term::finalTerm));
    // Preselects the half-year passed in, which takeOverMarks computes as the current one.
    term_.set_active_id(term == domain::Term::midterm ? "midterm" : "finalTerm");
    app::setAccessibleName(term_, texts.halfYearLabel());
    fields().pack_start(*app::labelledField(texts.halfYearLabel(), term_), Gtk::PACK_SHRINK);
    show_all_children();
  }

  // A row number of -1 (nothing selected) is clamped to 0, so the first track is taken. Any term
  // id other than "finalTerm" reads as midterm.
  TakeOverChoice choice() const {
    const int at = std::max(0, track_.get_active_row_number());
    const auto& track = tracks_.at(static_cast<std::size_t>(at));
    return {track.id, track.name,
            term_.get_active_id() == "finalTerm" ? domain::Term::finalTerm
                                                 : domain::Term::midterm};
  }

 private:
  // Its own copy of the tracks, indexed by the combo's active row number in choice().
  std::vector<data::Track> tracks_;
  Gtk::ComboBoxText track_;
  Gtk::ComboBoxText term_;
};

// The dialog is owned by the coroutine frame through unique_ptr, so it lives until the response
// arrives and is destroyed when the coroutine returns. Any response other than kConfirm yields
// none.
Task<std::optional<TakeOverChoice>> askTakeOver(Gtk::Widget& view,
                                                std::vector<data::Track> tracks,
                                                domain::Term term) {
  auto dialog = std::make_unique<TakeOverDialog>(tracks, term);
  dialog->placeOver(view);
  dialog->present();
  // Kept in a named variable rather than awaited as a temporary, for the compiler reason given
  // above createInto.
  auto waiting = app::awaitResponse(*dialog);
  const int response = co_await waiting;
  if (response != TakeOverDialog::kConfirm) co_return std::nullopt;
  co_return dialog->choice();
}

}  // namespace

Task<void> recordLesson(Gtk::Widget& view, app::ServiceContainer& services,
                        data::SchoolClass schoolClass, std::int64_t subjectId) {
  // Made before the first await so that the later onScreen checks can tell whether the view is
  // still shown once the dialog has closed.
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const data::DateRange year = data::schoolYearOf(schoolClass);
  domain::DateTime date = today();
  // A class of another school year opens at its year's last day rather than a refused date.
  if (!year.contains(date)) date = domain::DateTime::fromSeconds(year.to.seconds() - 86'400);
  auto asking = showLessonDialog(view, date, year);
  const std::optional<LessonFormResult> result = co_await asking;
  if (!result || !lifetime->onScreen()) co_return;
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::lessonRepository);
  // Shared so that the id written by createInto outlives the lambda copies and can be read here
  // after runGuarded returns.
  auto newId = std::make_shared<std::int64_t>(0);
  const domain::DateTime chosen = result->date;
  const int hours = result->hours;
  std::function<Task<void>()> action = [repository, subjectId, chosen, hours, newId] {
    return createInto(repository, subjectId, chosen, hours, newId);
  };
  // The lesson's screen opens only when runGuarded reports that the write succeeded; otherwise the
  // flow ends here.
  const bool ok = co_await app::runGuarded(*lifetime->get(), std::move(action));
  if (ok) router->go(app::Routes::lesson(schoolClass.id, *newId));
}

Task<void> deleteLesson(Gtk::Widget& view, app::ServiceContainer& services,
                        std::int64_t classId, data::Lesson lesson, bool backToSubject) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = lessonTexts();
  // The question names the lesson by its formatted date, so the user can see which lesson will go.
  std::string title = texts.deleteLesson() + "?";
  std::string message = texts.lessonTitle(l10n::formatDate(lesson.date)) + ". " +
                        texts.deleteLessonDescription();
  std::string confirmLabel = app::appTexts().deleteLabel();
  auto asking = app::confirm(view, title, message, confirmLabel, true);
  const bool confirmed = co_await asking;
  if (!confirmed || !lifetime->onScreen()) co_return;
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::lessonRepository);
  const std::int64_t lessonId = lesson.id;
  std::function<Task<void>()> action = [repository, lessonId] {
    return removeLesson(repository, lessonId);
  };
  // The action is passed as a copy here; it holds only the repository pointer and the id.
  auto writing = app::runGuarded(*lifetime->get(), action);
  const bool ok = co_await writing;
  // LessonListSection passes false, so deleting from the list keeps the subject screen open.
  if (ok && backToSubject) router->go(app::Routes::subject(classId, lesson.subjectId));
}

Task<void> takeOverMarks(Gtk::Widget& view, app::ServiceContainer& services,
                         data::SchoolClass schoolClass, std::int64_t subjectId,
                         std::vector<data::Track> tracks) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = lessonTexts();
  // Without tracks there is nothing to choose from: the message is thrown inside runGuardedNow so
  // that it is shown, and the flow ends before the dialog.
  if (tracks.empty()) {
    co_await app::runGuardedNow(view, [] {
      throw std::runtime_error(lessonTexts().needsTrack());
    });
    co_return;
  }
  // Dates before the class's secondHalfStart fall in the midterm; that day and later dates fall in
  // the final term.
  const domain::Term current =
      today() < schoolClass.secondHalfStart ? domain::Term::midterm : domain::Term::finalTerm;
  auto asking = askTakeOver(view, tracks, current);
  const std::optional<TakeOverChoice> choice = co_await asking;
  if (!choice || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::lessonRepository);
  // The same name is used for the lookup and for the write, and matching on it is how a grade that
  // already exists is found.
  const std::string name = texts.takeOverName(choice->trackName, choice->term);
  auto found = std::make_shared<std::optional<std::int64_t>>();
  const std::int64_t trackId = choice->trackId;
  std::function<Task<void>()> finding = [repository, trackId, name, found] {
    return findExisting(repository, trackId, name, found);
  };
  const bool looked = co_await app::runGuarded(*lifetime->get(), std::move(finding));
  if (!looked || !lifetime->onScreen()) co_return;
  // Taking over again changes the grade that is there: never a second one, never silently.
  if (*found) {
    auto confirming = app::confirm(*lifetime->get(), texts.takeOverUpdateTitle(name),
                                   texts.takeOverUpdateDescription(), texts.update());
    const bool confirmed = co_await confirming;
    if (!confirmed || !lifetime->onScreen()) co_return;
  }
  const domain::Term term = choice->term;
  std::function<Task<void>()> action = [repository, subjectId, trackId, term, name] {
    return takeOverInto(repository, subjectId, trackId, term, name);
  };
  // The result is not checked, since nothing follows the write.
  co_await app::runGuarded(*lifetime->get(), std::move(action), texts.takenOver());
}

}  // namespace vidaroradi::features
