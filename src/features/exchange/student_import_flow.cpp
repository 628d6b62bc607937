/*
 * Both public entry points first get raw input (a chosen file path or the clipboard text) and hand
 * a reading function to previewAndImport. That function reads the list on a background thread,
 * with a cancellable notice meanwhile, and turns failures into error toasts. It then shows the
 * preview and writes the chosen students through the repository under runGuarded. ReadOutcome and
 * a TaskSource<bool> link the reading task to the waiting flow: the reader fills the outcome and
 * completes the source with false, while the notice's response completes it with true. After each
 * await the flow checks the view's lifetime.
 */
#include "features/exchange/student_import_flow.h"

#include <gtkmm/clipboard.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/form_dialog.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/exchange/import_error.h"
#include "features/exchange/student_import_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

std::string problemText(data::ImportProblem problem) {
  const auto& t = appTexts();
  switch (problem) {
    case data::ImportProblem::unreadable: return t.importUnreadable();
    case data::ImportProblem::empty: return t.importEmpty();
    case data::ImportProblem::passwordProtected: return t.importPasswordProtected();
    case data::ImportProblem::tooLarge: return t.importTooLarge();
    case data::ImportProblem::tooManyRows: return t.importTooManyRows();
  }
  // Reached only for a value outside the listed cases; it falls back to the unreadable text.
  return t.importUnreadable();
}

// The class's students as the tab shows them, for the preview's "already in the class".
std::vector<data::ExistingName> namesInClass(app::ServiceContainer& services,
                                             std::int64_t classId) {
  std::vector<data::ExistingName> names;
  const auto& students = services.read(app::services::students(classId));
  // If the students service holds no value yet, the list stays empty and no row is marked as
  // already in the class.
  if (const auto* list = students.value()) {
    for (const auto& student : *list) names.push_back({student.firstName, student.lastName});
  }
  return names;
}

Task<void> createAll(std::shared_ptr<data::StudentRepository> repository, std::int64_t classId,
                     std::vector<data::StudentRepository::NewStudent> students) {
  // A failure of createAll propagates out of this task to whoever awaits it.
  auto creating = repository->createAll(classId, std::move(students));
  (void)co_await creating;
}

// What the reading thread brings back.
struct ReadOutcome {
  std::optional<data::StudentList> list;
  std::exception_ptr failure;
};

// Reads on a thread of its own into `outcome`, then completes `finished` with false (not
// cancelled).
Task<void> readInBackground(std::function<data::StudentList()> read,
                            std::shared_ptr<ReadOutcome> outcome, TaskSource<bool> finished) {
  // The failure is stored, not thrown, so that the flow can turn it into a message after it has
  // handled cancelling.
  try {
    auto reading = runInBackground<data::StudentList>(std::move(read));
    outcome->list = co_await reading;
  } catch (...) {
    outcome->failure = std::current_exception();
  }
  // Completion is set after the outcome is filled, so a waiter that resumes on false finds the
  // list or the failure in place.
  finished.setValue(false);
}

// Reads the list on a thread of its own, showing "Liste wird gelesen…" with "Abbrechen"
// meanwhile, then previews and imports it. Cancelling drops whatever the reading brings.
Task<void> previewAndImport(std::shared_ptr<app::ViewLifetime> lifetime,
                            app::ServiceContainer& services, std::int64_t classId,
                            std::function<data::StudentList()> read) {
  auto outcome = std::make_shared<ReadOutcome>();
  TaskSource<bool> finished;
  // The reading may already be done when this call returns; the isDone check then skips the
  // notice.
  auto reading = readInBackground(std::move(read), outcome, finished);
  if (!finished.isDone()) {
    auto notice = std::make_unique<app::FormDialog>(*lifetime->get(), appTexts().listReading(),
                                                    appTexts().cancel(),
                                                    app::ButtonStyle::outline);
    // Any response of the notice, including closing it, counts as cancelling and completes
    // finished with true.
    notice->signal_response().connect([finished](int) mutable { finished.setValue(true); });
    notice->show_all();
    // The one way out while reading is the dialog's own "Abbrechen".
    notice->confirmButton().hide();
    auto waiting = finished.task();
    const bool cancelled = co_await waiting;
    // The notice is hidden whether reading finished or was cancelled; it is destroyed when the
    // coroutine ends.
    notice->hide();
    // The outcome is shared, so a read still running after a cancel can write into it without
    // touching this frame.
    if (cancelled) co_return;
  }
  std::optional<data::StudentList> list = std::move(outcome->list);
  std::optional<std::string> problem;
  // Rethrowing sorts the stored failure: an ImportError gives its own problem text, and any other
  // std::exception gives the unreadable text.
  try {
    if (outcome->failure) std::rethrow_exception(outcome->failure);
  } catch (const data::ImportError& error) {
    problem = problemText(error.problem());
  } catch (const std::exception&) {
    problem = appTexts().importUnreadable();
  }
  // The view is checked after reading and before it is used for a toast or a dialog.
  if (!lifetime->onScreen()) co_return;
  if (problem) {
    app::showToast(*lifetime->get(), *problem, true);
    co_return;
  }
  auto previewing = showStudentImportDialog(*lifetime->get(), std::move(*list),
                                            namesInClass(services, classId));
  auto chosen = co_await previewing;
  // Cancelling, an empty selection or a view that has gone ends the flow before anything is
  // written.
  if (!chosen || chosen->empty() || !lifetime->onScreen()) co_return;
  // The count is taken before the students are moved into the action.
  const auto count = static_cast<long long>(chosen->size());
  auto repository = services.read(app::services::studentRepository);
  // The students are moved into the lambda, and createAll gets its own copy on each call.
  std::function<Task<void>()> action = [repository, classId, students = std::move(*chosen)] {
    return createAll(repository, classId, students);
  };
  auto importing = app::runGuarded(*lifetime->get(), std::move(action),
                                   appTexts().studentsImported(count));
  (void)co_await importing;
}

Task<std::optional<std::string>> clipboardText() {
  TaskSource<std::optional<std::string>> source;
  // GTK calls back later on the main loop; the returned task completes then with the text, or with
  // none.
  Gtk::Clipboard::get()->request_text([source](const Glib::ustring& text) mutable {
    // GTK hands an empty text when the clipboard holds none.
    if (text.empty()) source.setValue(std::nullopt);
    else source.setValue(text.raw());
  });
  return source.task();
}

}  // namespace

Task<void> importStudentsFromFile(Gtk::Widget& view, app::ServiceContainer& services,
                                  std::int64_t classId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& platform = services.read(app::services::platform);
  // Without a platform service there is no chooser, which is handled like a platform without one.
  app::FileChooser* chooser = platform ? platform->fileChooser() : nullptr;
  if (!chooser) {
    auto failing = app::runGuardedNow(
        view, [] { throw std::runtime_error("Choosing files is not available"); });
    co_await failing;
    co_return;
  }
  // The chooser is offered one named group that covers these four extensions.
  auto choosing = chooser->openFile(appTexts().studentListsGroup(), {"csv", "txt", "xlsx", "ods"});
  const auto path = co_await choosing;
  if (!path || !lifetime->onScreen()) co_return;
  auto importing = previewAndImport(lifetime, services, classId,
                                    [file = *path] { return data::readStudentListFile(file); });
  co_await importing;
}

Task<void> importStudentsFromClipboard(Gtk::Widget& view, app::ServiceContainer& services,
                                       std::int64_t classId) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto reading = clipboardText();
  const auto text = co_await reading;
  if (!lifetime->onScreen()) co_return;
  // An empty clipboard gives an error toast and no preview.
  if (!text) {
    app::showToast(*lifetime->get(), appTexts().clipboardEmpty(), true);
    co_return;
  }
  auto importing = previewAndImport(lifetime, services, classId,
                                    [pasted = *text] { return data::readPastedStudentList(pasted); });
  co_await importing;
}

}  // namespace vidaroradi::features
