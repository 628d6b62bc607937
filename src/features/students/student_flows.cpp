/*
 * Runs the student actions a view starts: add, edit, change of active state and delete, plus
 * lookups of the picture store and of a student's picture file. Add, edit and delete first wait on
 * a dialog or a confirmation, then use a ViewLifetime to check that the view is still on screen
 * before writing. Each write goes to runGuarded, which deals with a failure against the view. The
 * repository pointer and copied values are captured into the action, so it does not depend on the
 * caller's objects.
 */
#include "features/students/student_flows.h"

#include <memory>
#include <stdexcept>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/students/student_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// A plain coroutine for the guarded runner to forward to (GCC 12 mishandles coroutine
// lambdas and temporaries in co_await expressions).
Task<void> createIn(std::shared_ptr<data::StudentRepository> repository, std::int64_t classId,
                    StudentFormResult r) {
  (void)co_await repository->create(classId, r.avatarSeed, r.firstName, r.lastName, r.picture);
}

}  // namespace

Task<void> addStudent(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId) {
  // Taken before the dialog opens, so if the view leaves the screen during the dialog, the result
  // is dropped instead of written.
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showStudentDialog(view, services, std::nullopt);
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::studentRepository);
  // The result is copied into the action, which then forwards to createIn.
  std::function<Task<void>()> action = [repository, classId, r = *result] {
    return createIn(repository, classId, r);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

Task<void> editStudent(Gtk::Widget& view, app::ServiceContainer& services, data::Student student) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showStudentDialog(view, services, student);
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::studentRepository);
  std::function<Task<void>()> action = [repository, id = student.id, r = *result] {
    return repository->update(id, r.avatarSeed, r.firstName, r.lastName, r.picture);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

// No dialog and no lifetime check: the repository call runs at once against the view passed in.
Task<void> setStudentActive(Gtk::Widget& view, app::ServiceContainer& services,
                            std::int64_t studentId, bool active) {
  auto repository = services.read(app::services::studentRepository);
  std::function<Task<void>()> action = [repository, studentId, active] {
    return repository->setActive(studentId, active);
  };
  (void)co_await app::runGuarded(view, std::move(action));
}

Task<void> deleteStudent(Gtk::Widget& view, app::ServiceContainer& services,
                         data::Student student) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const auto& texts = appTexts();
  const bool confirmed = co_await app::confirm(
      view, texts.deleteStudentTitle(texts.studentFullName(student.firstName, student.lastName)),
      texts.deleteStudentMessage(), texts.deleteLabel(), true);
  // Nothing is removed unless the user confirmed and the view is still on screen.
  if (!confirmed || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::studentRepository);
  std::function<Task<void>()> action = [repository, id = student.id] {
    return repository->remove(id);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

// Throws logic_error unless the store service holds data. Callers that can do without a picture
// catch this, as pictureFileOf does below.
std::shared_ptr<data::PictureStore> pictureStoreOf(app::ServiceContainer& services) {
  const auto& store = services.read(app::services::pictureStore);
  if (!store.isData()) throw std::logic_error("The picture store is not ready");
  return *store.value();
}

std::optional<std::filesystem::path> pictureFileOf(app::ServiceContainer& services,
                                                   const data::Student& student) {
  // Without a picture name the store is not consulted at all.
  if (!student.picture) return std::nullopt;
  try {
    return pictureStoreOf(services)->file(*student.picture);
  } catch (const std::exception&) {
    // A name that is no plain file name, or no data directory yet: the avatar shows instead.
    return std::nullopt;
  }
}

}  // namespace vidaroradi::features
