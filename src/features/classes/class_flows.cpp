/*
 * Runs the four class actions as coroutines started from a view: create, edit and duplicate open
 * the class dialog in the matching mode, and delete asks for confirmation. Each flow takes a
 * ViewLifetime of the calling view before its first await and checks onScreen() after the awaits,
 * so it ends without going on once the view is gone. Writes go through the class repository inside
 * app::runGuarded, whose bool result decides what follows: create and duplicate then route to the
 * new class, and delete routes to the start route.
 */
#include "features/classes/class_flows.h"

#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "data/checkpoints/checkpoint_service.h"

namespace vidaroradi::features {

using app::appTexts;

// One clock shared by every flow and created on the first call; because a reference is returned, a
// test can assign another clock before a dialog opens.
ClassDialog::Clock& classDialogClock() {
  static ClassDialog::Clock clock = data::CheckpointService::systemNow;
  return clock;
}

Task<void> createClass(Gtk::Widget& view, app::ServiceContainer& services) {
  // Taken before the dialog opens, so that after each await the flow can ask whether the view is
  // still on screen.
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result =
      co_await showClassDialog(view, ClassDialog::Mode::create, std::nullopt, classDialogClock());
  // An empty result ends the flow before any write, and so does a view that went away while the
  // dialog was open.
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::classRepository);
  // The id lives behind a shared_ptr because the lambda captures by value; the write inside it
  // must reach the same int64 that is read after runGuarded returns.
  auto newId = std::make_shared<std::int64_t>(0);
  const bool ok = co_await app::runGuarded(*lifetime->get(), [=]() -> Task<void> {
    *newId = co_await repository->create(result->name, result->startYear);
  });
  if (!ok || !lifetime->onScreen()) co_return;
  services.read(app::services::router)->go(app::Routes::schoolClass(*newId));
}

Task<void> editClass(Gtk::Widget& view, app::ServiceContainer& services,
                     data::SchoolClass schoolClass) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result =
      co_await showClassDialog(view, ClassDialog::Mode::edit, schoolClass, classDialogClock());
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::classRepository);
  (void)co_await app::runGuarded(*lifetime->get(), [=]() -> Task<void> {
    co_await repository->update(schoolClass.id, result->name, result->secondHalfStart,
                                result->startYear);
  });
}

Task<void> duplicateClass(Gtk::Widget& view, app::ServiceContainer& services,
                          data::SchoolClass schoolClass) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result =
      co_await showClassDialog(view, ClassDialog::Mode::copy, schoolClass, classDialogClock());
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::classRepository);
  auto newId = std::make_shared<std::int64_t>(0);
  const bool ok = co_await app::runGuarded(
      *lifetime->get(),
      [=]() -> Task<void> {
        *newId = co_await repository->duplicate(schoolClass.id, result->name, result->startYear);
      },
      appTexts().classCopied());
  if (!ok || !lifetime->onScreen()) co_return;
  services.read(app::services::router)->go(app::Routes::schoolClass(*newId));
}

Task<void> deleteClass(Gtk::Widget& view, app::ServiceContainer& services,
                       data::SchoolClass schoolClass) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const bool confirmed = co_await app::confirm(view, appTexts().deleteClassTitle(schoolClass.name),
                                               appTexts().deleteClassMessage(),
                                               appTexts().deleteLabel(), true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  // Taken first: the class view is replaced as soon as the class is gone, the navigation
  // must still happen.
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::classRepository);
  const bool ok = co_await app::runGuarded(
      *lifetime->get(), [=]() -> Task<void> { co_await repository->remove(schoolClass.id); },
      appTexts().classDeleted());
  // Only success is checked here, not onScreen(): the deletion replaces the class view, and the
  // router taken before the write still moves to the start route.
  if (ok) router->go(app::Routes::start);
}

}  // namespace vidaroradi::features
