/*
 * Runs the user actions on subjects, tracks and new exams. Each flow first asks where it needs
 * input, through a prompt, a confirmation or a form dialog. A ViewLifetime taken before asking is
 * checked once the answer comes back, and the repository write then goes to the guarded runner
 * against the view that is still alive. Moves skip both the dialog and that check. createExam also
 * fetches a proposed name before its dialog, and it opens the new exam only when the guarded write
 * reports success.
 */
#include "features/subjects/subject_flows.h"

#include <glibmm/datetime.h>

#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/exams/exam_dialog.h"
#include "features/subjects/track_dialog.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The repository calls as plain coroutines; the guarded runner's actions only forward to
// them and capture copies of plain values and shared pointers (GCC 12 mishandles coroutine
// lambdas and temporaries in co_await expressions).
Task<void> createSubjectIn(std::shared_ptr<data::SubjectRepository> repository,
                           std::int64_t classId, std::string name) {
  (void)co_await repository->createSubject(classId, std::move(name));
}

// Awaits the repository's createTrack and drops its result, so the action built from it stays a
// Task<void>.
Task<void> createTrackIn(std::shared_ptr<data::SubjectRepository> repository,
                         std::int64_t subjectId, std::string name, double weight) {
  (void)co_await repository->createTrack(subjectId, std::move(name), weight);
}

// Writes the id the repository returns into the shared slot. createExam owns the same slot and
// reads it once the guarded runner has finished.
Task<void> createExamInto(std::shared_ptr<data::ExamRepository> repository, std::int64_t trackId,
                          domain::DateTime date, std::string name,
                          std::shared_ptr<std::int64_t> newId) {
  *newId = co_await repository->create(trackId, date, std::move(name));
}

// Awaits runGuarded and drops its success flag. The flows that do nothing after the write use
// this; createExam calls runGuarded itself because it needs the flag.
Task<void> guarded(Gtk::Widget& view, std::function<Task<void>()> action) {
  (void)co_await app::runGuarded(view, std::move(action));
}

// Looks the subject repository up in the service container each time a write action is built.
std::shared_ptr<data::SubjectRepository> subjectsOf(app::ServiceContainer& services) {
  return services.read(app::services::subjectRepository);
}

// Today's local calendar date, rebuilt from year, month and day through l10n::localDateTime,
// serves as the default date of a new exam.
domain::DateTime today() {
  const auto now = Glib::DateTime::create_now_local();
  return l10n::localDateTime(now.get_year(), now.get_month(), now.get_day_of_month());
}

}  // namespace

// The lifetime is taken before the prompt because the user may leave the screen while it is open.
// After the prompt, the view is reached only through lifetime->get().
Task<void> addSubject(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  auto name = co_await app::promptText(view, texts.addSubject(), texts.subjectNameLabel(),
                                       texts.create(), std::nullopt,
                                       texts.subjectNamePlaceholder());
  // A cancelled prompt gives an empty optional. Either that or a view that left the screen
  // meanwhile ends the flow, and nothing is written.
  if (!name || !lifetime->onScreen()) co_return;
  // The name is copied into the lambda, so the action does not depend on the optional that lives
  // in this coroutine frame.
  std::function<Task<void>()> action = [r = subjectsOf(services), classId, n = *name] {
    return createSubjectIn(r, classId, n);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

Task<void> renameSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  // The subject's current name is the prompt's starting text; no placeholder is passed here.
  auto name = co_await app::promptText(view, texts.renameSubjectTitle(), texts.subjectNameLabel(),
                                       texts.save(), subject.name);
  if (!name || !lifetime->onScreen()) co_return;
  std::function<Task<void>()> action = [r = subjectsOf(services), id = subject.id, n = *name] {
    return r->renameSubject(id, n);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

Task<void> deleteSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed =
      co_await app::confirm(view, texts.deleteSubjectTitle(subject.name),
                            texts.deleteSubjectMessage(), texts.deleteLabel(), true);
  // A declined confirmation, or a page that closed while the question was open, ends the flow
  // without deleting.
  if (!confirmed || !lifetime->onScreen()) co_return;
  std::function<Task<void>()> action = [r = subjectsOf(services), id = subject.id] {
    return r->deleteSubject(id);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

// No dialog is involved, so there is no lifetime check and the write runs at once against view.
// step is passed to the repository unchanged; the rows pass -1 for up and +1 for down.
Task<void> moveSubject(Gtk::Widget& view, app::ServiceContainer& services,
                       std::int64_t subjectId, int step) {
  std::function<Task<void>()> action = [r = subjectsOf(services), subjectId, step] {
    return r->moveSubject(subjectId, step);
  };
  co_await guarded(view, std::move(action));
}

Task<void> addTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t subjectId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  // std::nullopt opens the dialog for a new track. Its result carries a name and weight that have
  // already passed validation.
  auto result = co_await showTrackDialog(view, std::nullopt);
  if (!result || !lifetime->onScreen()) co_return;
  std::function<Task<void>()> action = [r = subjectsOf(services), subjectId, n = result->name,
                                        w = result->weight] {
    return createTrackIn(r, subjectId, n, w);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

Task<void> editTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  // Passing the track makes the dialog start with its current name and weight.
  auto result = co_await showTrackDialog(view, track);
  if (!result || !lifetime->onScreen()) co_return;
  std::function<Task<void>()> action = [r = subjectsOf(services), id = track.id,
                                        n = result->name, w = result->weight] {
    return r->updateTrack(id, n, w);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

Task<void> deleteTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(view, texts.deleteTrackTitle(track.name),
                                               texts.deleteTrackMessage(), texts.deleteLabel(),
                                               true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  std::function<Task<void>()> action = [r = subjectsOf(services), id = track.id] {
    return r->deleteTrack(id);
  };
  co_await guarded(*lifetime->get(), std::move(action));
}

// Like moveSubject: no dialog, no lifetime check, and the signed step goes straight to the
// repository.
Task<void> moveTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t trackId,
                     int step) {
  std::function<Task<void>()> action = [r = subjectsOf(services), trackId, step] {
    return r->moveTrack(trackId, step);
  };
  co_await guarded(view, std::move(action));
}

Task<void> createExam(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId,
                      std::int64_t trackId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  // The exam repository serves both the name proposal and the write.
  auto repository = services.read(app::services::examRepository);
  std::string proposed;
  // Any std::exception from nextName leaves proposed empty and the flow goes on; exceptions of
  // other types still propagate.
  try {
    proposed = co_await repository->nextName(trackId);
  } catch (const std::exception&) {
    // Without a proposal the user types the name.
  }
  // The proposal was awaited, so the view may have gone meanwhile; no dialog is opened for a page
  // that is off screen.
  if (!lifetime->onScreen()) co_return;
  // The dialog task is held in a named local and awaited on its own line, so no temporary appears
  // inside the co_await expression.
  auto asking = showExamDialog(view, proposed, today(), true);
  const std::optional<ExamFormResult> result = co_await asking;
  if (!result || !lifetime->onScreen()) co_return;
  auto router = services.read(app::services::router);
  // The slot starts at 0 and is overwritten by createExamInto. It is read only after runGuarded
  // reports success.
  auto newId = std::make_shared<std::int64_t>(0);
  // Date and name are copied out of the optional result into locals, so the lambda captures plain
  // values.
  const domain::DateTime date = result->date;
  const std::string name = result->name;
  std::function<Task<void>()> action = [repository, trackId, date, name, newId] {
    return createExamInto(repository, trackId, date, name, newId);
  };
  const bool ok = co_await app::runGuarded(*lifetime->get(), std::move(action));
  // Only a successful write leads to the new exam's route; otherwise the flow ends where it is.
  if (ok) router->go(app::Routes::exam(classId, *newId));
}

}  // namespace vidaroradi::features
