/*
 * Runs the create, restore and delete actions for checkpoints from a view. Each one first awaits
 * the user through the label dialog or a confirmation. It then checks through a ViewLifetime that
 * the view is still on screen. Only after that does it read the repository from the service
 * container and hand the write to runGuarded, with the view taken from the lifetime. Only restore
 * acts after success, navigating to the class id the repository reported.
 */
#include "features/checkpoints/checkpoint_flows.h"

#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/checkpoints/create_checkpoint_dialog.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Plain coroutines for the guarded runner's actions (GCC 12 mishandles coroutine lambdas).
Task<void> createInto(std::shared_ptr<data::CheckpointRepository> repository,
                      std::int64_t classId, std::string label) {
  (void)co_await repository->createManual(classId, std::move(label));
}

// The class id goes out through a shared pointer because runGuarded only gets a task back; the
// flow reads the id after the guarded run.
Task<void> restoreInto(std::shared_ptr<data::CheckpointRepository> repository,
                       std::int64_t checkpointId, std::shared_ptr<std::int64_t> classId) {
  *classId = co_await repository->restore(checkpointId);
}

}  // namespace

Task<void> createCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                            std::int64_t classId) {
  // Created before the first co_await, so the later check can tell whether the view was left while
  // the user was deciding.
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto label = co_await showCreateCheckpointDialog(view);
  if (!label || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::checkpointRepository);
  // The label is copied into the capture, so the action owns its text whenever runGuarded calls
  // it.
  std::function<Task<void>()> action = [repository, classId, text = *label] {
    return createInto(repository, classId, text);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action),
                                 appTexts().checkpointCreated());
}

Task<void> restoreCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                             data::CheckpointInfo info) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(
      view, texts.restoreCheckpointTitle(),
      texts.restoreCheckpointDescription(l10n::formatDateTime(info.createdAt)), texts.restore());
  if (!confirmed || !lifetime->onScreen()) co_return;
  // Taken first: the restore may replace this page before the navigation.
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::checkpointRepository);
  // Stays 0 unless the restore completes, and is read only when runGuarded reports success.
  auto classId = std::make_shared<std::int64_t>(0);
  std::function<Task<void>()> action = [repository, id = info.id, classId] {
    return restoreInto(repository, id, classId);
  };
  const bool ok = co_await app::runGuarded(*lifetime->get(), std::move(action),
                                           texts.checkpointRestored());
  // No navigation on failure; the guarded runner is given no text for errors here, so it handles
  // them on its own.
  if (ok) router->go(app::Routes::schoolClass(*classId));
}

Task<void> deleteCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                            data::CheckpointInfo info) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(
      view, texts.deleteCheckpointTitle(),
      texts.deleteCheckpointDescription(l10n::formatDateTime(info.createdAt)),
      texts.deleteLabel(), true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::checkpointRepository);
  // Deleting needs only the id, so the repository's task is returned directly without a wrapper
  // coroutine.
  std::function<Task<void>()> action = [repository, id = info.id] { return repository->remove(id); };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

}  // namespace vidaroradi::features
