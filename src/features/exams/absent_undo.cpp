/*
 * Marks a student absent through the exam repository and, when that removed a graded result, shows
 * a toast whose action writes the previous entry back. markAbsentWithUndo runs mark under
 * runGuarded on the view. mark puts the repository's answer into a shared optional, which is then
 * read to word the toast and copied into the undo action. Each write is a free coroutine that
 * takes its arguments by value and is wrapped in a std::function for runGuarded.
 */
#include "features/exams/absent_undo.h"

#include <memory>
#include <optional>
#include <string>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/gradebook.h"
#include "domain/distribution.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The removed result as the row showed it: "2-", or "17,5 / 20" in points grading.
std::optional<std::string> resultText(const data::Exam& exam,
                                      const std::optional<data::GradeEntry>& entry) {
  // No previous entry, or one that was not graded, gives no text, and then no undo is offered.
  if (!entry || entry->state != domain::GradeState::graded) return std::nullopt;
  // Points over the total, with a missing total shown as 0.
  if (exam.mode == domain::GradingMode::points && entry->points) {
    return domain::formatPoints(*entry->points) + " / " +
           domain::formatPoints(exam.totalPoints.value_or(0));
  }
  // Otherwise the grade derived from the entry, or no text when no grade can be derived.
  const auto grade = data::Gradebook::gradeOf(entry);
  if (!grade) return std::nullopt;
  return grade->toString();
}

// Plain coroutines with their arguments by value: GCC 12 destroys the captures of coroutine
// lambdas twice.
Task<void> mark(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                std::int64_t studentId, std::shared_ptr<std::optional<data::GradeEntry>> previous) {
  // The repository's answer, the entry as it stood, goes into the optional shared with
  // markAbsentWithUndo, which reads it after the guarded run.
  auto task = repository->markAbsent(examId, studentId);
  *previous = co_await task;
}

Task<void> restore(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                   std::int64_t studentId, data::GradeEntry previous) {
  auto task = repository->restoreResult(examId, studentId, previous);
  co_await task;
}

Task<void> undo(app::Toaster* toaster, std::shared_ptr<data::ExamRepository> repository,
                std::int64_t examId, std::int64_t studentId, data::GradeEntry previous) {
  std::function<Task<void>()> action = [repository, examId, studentId, previous] {
    return restore(repository, examId, studentId, previous);
  };
  // The toaster lives as long as the window: the exam screen may have been left by now.
  auto task = app::runGuarded(*toaster, action, std::nullopt, appTexts().resultNotSaved());
  co_await task;
}

}  // namespace

Task<bool> markAbsentWithUndo(Gtk::Widget& view, app::ServiceContainer& services,
                              data::Exam exam, data::Student student) {
  auto repository = services.read(app::services::examRepository);
  auto previous = std::make_shared<std::optional<data::GradeEntry>>();
  // Taken before the first await: after the write, only this lifetime tells whether the view is
  // still on screen and can be asked for its toaster.
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  std::function<Task<void>()> action = [repository, examId = exam.id, studentId = student.id,
                                        previous] {
    return mark(repository, examId, studentId, previous);
  };
  auto task = app::runGuarded(view, action, std::nullopt, appTexts().resultNotSaved());
  const bool ok = co_await task;
  if (!ok) co_return false;
  const auto removed = resultText(exam, *previous);
  app::Toaster* toaster = lifetime->onScreen() ? app::Toaster::of(*lifetime->get()) : nullptr;
  // Still answers true, the absence being stored, when nothing was removed or the view has left
  // the screen; no toast is shown then.
  if (!removed || !toaster) co_return true;
  const std::string name = student.firstName + " " + student.lastName;
  toaster->showWithAction(appTexts().resultRemovedAbsent(name, *removed), appTexts().undoAction(),
                          [toaster, repository, examId = exam.id, studentId = student.id,
                           entry = **previous] {
                            (void)undo(toaster, repository, examId, studentId, entry);
                          });
  co_return true;
}

}  // namespace vidaroradi::features
