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
#include "features/subjects/track_dialog.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Runs one subject repository operation guarded against the view.
Task<void> guarded(Gtk::Widget& view, app::ServiceContainer& services,
                   std::function<Task<void>(const data::SubjectRepository&)> action) {
  auto repository = services.read(app::services::subjectRepository);
  (void)co_await app::runGuarded(view, [repository, action]() { return action(*repository); });
}

domain::DateTime today() {
  const auto now = Glib::DateTime::create_now_local();
  return l10n::localDateTime(now.get_year(), now.get_month(), now.get_day_of_month());
}

}  // namespace

Task<void> addSubject(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  auto name = co_await app::promptText(view, texts.addSubject(), texts.subjectNameLabel(),
                                       texts.create(), std::nullopt,
                                       texts.subjectNamePlaceholder());
  if (!name || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services,
                   [classId, n = *name](const data::SubjectRepository& r) -> Task<void> {
                     (void)co_await r.createSubject(classId, n);
                   });
}

Task<void> renameSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  auto name = co_await app::promptText(view, texts.renameSubjectTitle(), texts.subjectNameLabel(),
                                       texts.save(), subject.name);
  if (!name || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services,
                   [id = subject.id, n = *name](const data::SubjectRepository& r) {
                     return r.renameSubject(id, n);
                   });
}

Task<void> deleteSubject(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Subject subject) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed =
      co_await app::confirm(view, texts.deleteSubjectTitle(subject.name),
                            texts.deleteSubjectMessage(), texts.deleteLabel(), true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services, [id = subject.id](const data::SubjectRepository& r) {
    return r.deleteSubject(id);
  });
}

Task<void> moveSubject(Gtk::Widget& view, app::ServiceContainer& services,
                       std::int64_t subjectId, int step) {
  co_await guarded(view, services, [subjectId, step](const data::SubjectRepository& r) {
    return r.moveSubject(subjectId, step);
  });
}

Task<void> addTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t subjectId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showTrackDialog(view, std::nullopt);
  if (!result || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services,
                   [subjectId, result = *result](const data::SubjectRepository& r) -> Task<void> {
                     (void)co_await r.createTrack(subjectId, result.name, result.weight);
                   });
}

Task<void> editTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showTrackDialog(view, track);
  if (!result || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services,
                   [id = track.id, result = *result](const data::SubjectRepository& r) {
                     return r.updateTrack(id, result.name, result.weight);
                   });
}

Task<void> deleteTrack(Gtk::Widget& view, app::ServiceContainer& services, data::Track track) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(view, texts.deleteTrackTitle(track.name),
                                               texts.deleteTrackMessage(), texts.deleteLabel(),
                                               true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  co_await guarded(*lifetime->get(), services,
                   [id = track.id](const data::SubjectRepository& r) { return r.deleteTrack(id); });
}

Task<void> moveTrack(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t trackId,
                     int step) {
  co_await guarded(view, services, [trackId, step](const data::SubjectRepository& r) {
    return r.moveTrack(trackId, step);
  });
}

Task<void> createExam(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId,
                      std::int64_t trackId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto repository = services.read(app::services::examRepository);
  std::string proposed;
  try {
    proposed = co_await repository->nextName(trackId);
  } catch (const std::exception&) {
    // Without a proposal the user types the name.
  }
  if (!lifetime->onScreen()) co_return;
  // A name prompt until the exam dialog is available here; the exam is dated today.
  const auto& texts = appTexts();
  auto name = co_await app::promptText(view, texts.newExam(), texts.nameLabel(), texts.create(),
                                       proposed);
  if (!name || !lifetime->onScreen()) co_return;
  auto router = services.read(app::services::router);
  auto newId = std::make_shared<std::int64_t>(0);
  const auto date = today();
  const bool ok = co_await app::runGuarded(*lifetime->get(), [=]() -> Task<void> {
    *newId = co_await repository->create(trackId, date, *name);
  });
  if (ok) router->go(app::Routes::exam(classId, *newId));
}

}  // namespace vidaroradi::features
