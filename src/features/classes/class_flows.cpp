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

namespace {

// The repository calls as plain coroutines: the guarded runner's actions only forward to
// them, and capture nothing but copies of plain values and shared pointers (GCC 12 mishandles
// coroutine lambdas that capture the locals of another coroutine).
Task<void> createInto(std::shared_ptr<data::ClassRepository> repository, std::string name,
                      int startYear, std::shared_ptr<std::int64_t> newId) {
  *newId = co_await repository->create(std::move(name), startYear);
}

Task<void> duplicateInto(std::shared_ptr<data::ClassRepository> repository, std::int64_t sourceId,
                         std::string name, int startYear, std::shared_ptr<std::int64_t> newId) {
  *newId = co_await repository->duplicate(sourceId, std::move(name), startYear);
}

}  // namespace

ClassDialog::Clock& classDialogClock() {
  static ClassDialog::Clock clock = data::CheckpointService::systemNow;
  return clock;
}

Task<void> createClass(Gtk::Widget& view, app::ServiceContainer& services) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result =
      co_await showClassDialog(view, ClassDialog::Mode::create, std::nullopt, classDialogClock());
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::classRepository);
  auto newId = std::make_shared<std::int64_t>(0);
  std::function<Task<void>()> action = [repository, name = result->name,
                                        year = result->startYear, newId] {
    return createInto(repository, name, year, newId);
  };
  const bool ok = co_await app::runGuarded(*lifetime->get(), std::move(action));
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
  std::function<Task<void>()> action = [repository, id = schoolClass.id, name = result->name,
                                        second = result->secondHalfStart,
                                        year = result->startYear] {
    return repository->update(id, name, second, year);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

Task<void> duplicateClass(Gtk::Widget& view, app::ServiceContainer& services,
                          data::SchoolClass schoolClass) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result =
      co_await showClassDialog(view, ClassDialog::Mode::copy, schoolClass, classDialogClock());
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::classRepository);
  auto newId = std::make_shared<std::int64_t>(0);
  std::function<Task<void>()> action = [repository, id = schoolClass.id, name = result->name,
                                        year = result->startYear, newId] {
    return duplicateInto(repository, id, name, year, newId);
  };
  const bool ok =
      co_await app::runGuarded(*lifetime->get(), std::move(action), appTexts().classCopied());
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
  std::function<Task<void>()> action = [repository, id = schoolClass.id] {
    return repository->remove(id);
  };
  const bool ok =
      co_await app::runGuarded(*lifetime->get(), std::move(action), appTexts().classDeleted());
  if (ok) router->go(app::Routes::start);
}

}  // namespace vidaroradi::features
