/*
 * Runs the exam header's flows as coroutines. Each flow asks through a dialog, checks with a
 * ViewLifetime after every await that the view is still on screen, and then hands a repository
 * write to runGuarded. The anonymous helpers each wrap one repository call, so the std::function
 * actions hold only values. switchGradingMode dispatches to switchToDirect or switchToPoints, and
 * confirmCuttingResults counts results above a new total before it asks. editExam writes the
 * dialog's answer, and deleteExam routes to the subject screen after its write succeeds.
 */
#include "features/exams/exam_flows.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "domain/distribution.h"
#include "features/exams/exam_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The writes below are plain coroutines with their arguments by value, each awaited task
// made in its own statement: GCC 12 destroys temporaries inside an awaited expression (and
// the captures of coroutine lambdas) twice.

Task<void> writeSwitchToDirect(std::shared_ptr<data::ExamRepository> repository,
                               std::int64_t examId) {
  auto task = repository->switchToDirect(examId);
  co_await task;
}

Task<void> writeSwitchToPoints(std::shared_ptr<data::ExamRepository> repository,
                               std::int64_t examId, data::Bounds bounds, double points) {
  auto task = repository->switchToPoints(examId, bounds, points);
  co_await task;
}

Task<void> writeUpdate(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                       domain::DateTime date, std::string name) {
  auto task = repository->update(examId, date, name);
  co_await task;
}

// The task returns nothing, so the count goes out through the shared int, which the caller reads
// after awaiting.
Task<void> countResultsAbove(std::shared_ptr<data::ExamRepository> repository,
                             std::int64_t examId, double total, std::shared_ptr<int> count) {
  auto task = repository->resultsAbove(examId, total);
  *count = co_await task;
}

Task<void> writeRemove(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId) {
  auto task = repository->remove(examId);
  co_await task;
}

Task<bool> switchToDirect(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t examId) {
  // The lifetime is made before the first await, so it can tell whether the view survived the
  // dialog; after that the code reaches the view through lifetime->get().
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  std::string title = texts.switchToDirectTitle();
  std::string message = texts.switchToDirectMessage();
  std::string confirmLabel = texts.switchConfirm();
  auto asking = app::confirm(view, title, message, confirmLabel);
  const bool confirmed = co_await asking;
  // Cancelling, or a view that has gone, answers false without writing.
  if (!confirmed || !lifetime->onScreen()) co_return false;
  auto repository = services.read(app::services::examRepository);
  std::function<Task<void>()> action = [repository, examId] {
    return writeSwitchToDirect(repository, examId);
  };
  auto writing = app::runGuarded(*lifetime->get(), action);
  // The guarded write's success becomes the flow's answer.
  const bool ok = co_await writing;
  co_return ok;
}

Task<bool> switchToPoints(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t examId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  std::string title = texts.switchToPointsTitle();
  std::string message = texts.switchToPointsMessage();
  std::string confirmLabel = texts.switchConfirm();
  std::optional<std::string> initial = std::string("20");
  auto asking = app::promptText(view, title, message, confirmLabel, initial, std::nullopt,
                                texts.pointsRequired());
  const std::optional<std::string> answer = co_await asking;
  if (!answer || !lifetime->onScreen()) co_return false;
  const std::optional<double> total = domain::parsePoints(*answer);
  // An unparsable answer or a total of zero or below shows the invalid-key toast and answers
  // false, for example "0" or "-5".
  if (!total || *total <= 0) {
    app::showToast(*lifetime->get(), texts.invalidGradingKey(), true);
    co_return false;
  }
  auto presets = services.read(app::services::presetRepository);
  std::optional<data::DistributionPreset> preset;
  // A failed read of the default preset is swallowed, so preset stays empty.
  try {
    auto reading = presets->defaultPreset();
    preset = co_await reading;
  } catch (...) {
    // Without a readable default the exam takes the built-in key.
  }
  // The preset read suspended the flow, so the view is checked again.
  if (!lifetime->onScreen()) co_return false;
  // The built-in default bounds are copied first; a preset that was read replaces them.
  data::Bounds bounds(domain::defaultBounds.begin(), domain::defaultBounds.end());
  if (preset) bounds = preset->bounds;
  auto repository = services.read(app::services::examRepository);
  const double points = *total;
  std::function<Task<void>()> action = [repository, examId, bounds, points] {
    return writeSwitchToPoints(repository, examId, bounds, points);
  };
  auto writing = app::runGuarded(*lifetime->get(), action);
  const bool ok = co_await writing;
  co_return ok;
}

}  // namespace

Task<bool> switchGradingMode(Gtk::Widget& view, app::ServiceContainer& services,
                             data::Exam exam, domain::GradingMode requested) {
  // Requesting the current mode answers false without a dialog or a write.
  if (requested == exam.mode) co_return false;
  const std::int64_t examId = exam.id;
  if (requested == domain::GradingMode::direct) {
    auto switching = switchToDirect(view, services, examId);
    const bool ok = co_await switching;
    co_return ok;
  }
  auto switching = switchToPoints(view, services, examId);
  const bool ok = co_await switching;
  co_return ok;
}

Task<bool> confirmCuttingResults(Gtk::Widget& view, app::ServiceContainer& services,
                                 std::int64_t examId, double total) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto repository = services.read(app::services::examRepository);
  // The count is shared with the action and starts at 0, the value it keeps if the read fails.
  auto count = std::make_shared<int>(0);
  std::function<Task<void>()> action = [repository, examId, total, count] {
    return countResultsAbove(repository, examId, total, count);
  };
  // This write is guarded on view directly, since it runs before any await.
  auto counting = app::runGuarded(view, action);
  const bool counted = co_await counting;
  if (!counted || !lifetime->onScreen()) co_return false;
  // When no result lies above the total, the answer is true without asking.
  if (*count == 0) co_return true;
  const auto& texts = appTexts();
  std::string title = texts.totalPointsLabel();
  std::string message = texts.pointsCut(*count, domain::formatPoints(total));
  std::string confirmLabel = texts.cutPointsConfirm();
  auto asking = app::confirm(*lifetime->get(), title, message, confirmLabel, true);
  const bool confirmed = co_await asking;
  // Agreement counts only while the view is still on screen.
  co_return confirmed && lifetime->onScreen();
}

Task<void> editExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  std::string name = exam.name;
  const domain::DateTime date = exam.date;
  // The dialog starts with the current name and date; false selects the edit title and the save
  // label.
  auto asking = showExamDialog(view, name, date, false);
  const std::optional<ExamFormResult> result = co_await asking;
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::examRepository);
  const std::int64_t examId = exam.id;
  const domain::DateTime newDate = result->date;
  // The answer is copied into locals so that the action captures plain values.
  const std::string newName = result->name;
  std::function<Task<void>()> action = [repository, examId, newDate, newName] {
    return writeUpdate(repository, examId, newDate, newName);
  };
  auto writing = app::runGuarded(*lifetime->get(), action);
  const bool ok = co_await writing;
  (void)ok;
}

Task<void> deleteExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam,
                      std::int64_t classId, std::int64_t subjectId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  std::string title = texts.deleteExamTitle(exam.name);
  std::string message = texts.deleteExamMessage();
  std::string confirmLabel = texts.deleteLabel();
  auto asking = app::confirm(view, title, message, confirmLabel, true);
  const bool confirmed = co_await asking;
  if (!confirmed || !lifetime->onScreen()) co_return;
  // The router is taken now: the exam view is replaced as soon as the deletion shows.
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::examRepository);
  const std::int64_t examId = exam.id;
  std::function<Task<void>()> action = [repository, examId] {
    return writeRemove(repository, examId);
  };
  auto writing = app::runGuarded(*lifetime->get(), action);
  const bool ok = co_await writing;
  // A failed deletion stays on the exam screen.
  if (!ok) co_return;
  // The route comes from the ids passed in, not from the exam record.
  const auto route = app::Routes::subject(classId, subjectId);
  router->go(route);
}

}  // namespace vidaroradi::features
