#include "features/exams/exam_flows.h"

#include <memory>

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

Task<bool> switchToDirect(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t examId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(view, texts.switchToDirectTitle(),
                                               texts.switchToDirectMessage(),
                                               texts.switchConfirm());
  if (!confirmed || !lifetime->onScreen()) co_return false;
  auto repository = services.read(app::services::examRepository);
  const bool ok = co_await app::runGuarded(*lifetime->get(), [repository, examId]() -> Task<void> {
    co_await repository->switchToDirect(examId);
  });
  co_return ok;
}

Task<bool> switchToPoints(Gtk::Widget& view, app::ServiceContainer& services,
                          std::int64_t examId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const auto answer = co_await app::promptText(view, texts.switchToPointsTitle(),
                                               texts.switchToPointsMessage(),
                                               texts.switchConfirm(), std::string("20"));
  if (!answer || !lifetime->onScreen()) co_return false;
  const auto total = domain::parsePoints(*answer);
  if (!total || *total <= 0) {
    app::showToast(*lifetime->get(), texts.invalidGradingKey(), true);
    co_return false;
  }
  auto presets = services.read(app::services::presetRepository);
  std::optional<data::DistributionPreset> preset;
  try {
    preset = co_await presets->defaultPreset();
  } catch (...) {
    // Without a readable default the exam takes the built-in key.
  }
  if (!lifetime->onScreen()) co_return false;
  // No conditional expression over temporaries here: GCC 12 destroys such a temporary
  // twice inside a coroutine.
  data::Bounds bounds(domain::defaultBounds.begin(), domain::defaultBounds.end());
  if (preset) bounds = preset->bounds;
  auto repository = services.read(app::services::examRepository);
  const double points = *total;
  const bool ok = co_await app::runGuarded(
      *lifetime->get(), [repository, examId, bounds, points]() -> Task<void> {
        co_await repository->switchToPoints(examId, bounds, points);
      });
  co_return ok;
}

}  // namespace

Task<bool> switchGradingMode(Gtk::Widget& view, app::ServiceContainer& services,
                             data::Exam exam, domain::GradingMode requested) {
  if (requested == exam.mode) co_return false;
  if (requested == domain::GradingMode::direct) {
    const bool ok = co_await switchToDirect(view, services, exam.id);
    co_return ok;
  }
  const bool ok = co_await switchToPoints(view, services, exam.id);
  co_return ok;
}

Task<void> editExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showExamDialog(view, exam.name, exam.date, false);
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::examRepository);
  const std::int64_t examId = exam.id;
  (void)co_await app::runGuarded(*lifetime->get(), [repository, examId, result]() -> Task<void> {
    co_await repository->update(examId, result->date, result->name);
  });
}

Task<void> deleteExam(Gtk::Widget& view, app::ServiceContainer& services, data::Exam exam,
                      std::int64_t classId, std::int64_t subjectId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed =
      co_await app::confirm(view, texts.deleteExamTitle(exam.name), texts.deleteExamMessage(),
                            texts.deleteLabel(), true);
  if (!confirmed || !lifetime->onScreen()) co_return;
  // The router is taken now: the exam view is replaced as soon as the deletion shows.
  auto router = services.read(app::services::router);
  auto repository = services.read(app::services::examRepository);
  const std::int64_t examId = exam.id;
  const bool ok = co_await app::runGuarded(*lifetime->get(), [repository, examId]() -> Task<void> {
    co_await repository->remove(examId);
  });
  if (!ok) co_return;
  router->go(app::Routes::subject(classId, subjectId));
}

}  // namespace vidaroradi::features
