#pragma once

// The student dialog: creates or edits a student with first and last name and a picture or
// a generated avatar. It only returns what was entered; the calling flow writes. Choosing a
// picture stores it in the picture store at once (a picture nobody refers to is removed by
// the store's clean-up).

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <memory>
#include <optional>
#include <string>

#include "app/services/service_container.h"
#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

struct StudentFormResult {
  std::string firstName;
  std::string lastName;
  std::optional<std::string> picture;
  std::string avatarSeed;
  bool operator==(const StudentFormResult&) const = default;
};

class StudentDialog : public app::FormDialog {
 public:
  // `student` is the student edited; none creates one.
  StudentDialog(app::ServiceContainer& services, std::optional<data::Student> student);
  ~StudentDialog() override;

  // Validates; the result when both names are given, else shows the error and gives none.
  std::optional<StudentFormResult> submit();

  // The state, for tests.
  const std::optional<std::string>& picture() const { return picture_; }
  const std::string& avatarSeed() const { return avatarSeed_; }
  bool busy() const { return busy_; }
  std::optional<std::string> errorText() const { return error(); }

 private:
  Task<void> choosePicture();
  void setBusy(bool busy);
  void showPreview();

  app::ServiceContainer& services_;
  std::optional<std::string> picture_;
  std::string avatarSeed_;
  bool busy_ = false;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);

  Gtk::Box previewSlot_;
  std::unique_ptr<Gtk::Widget> preview_;
  Gtk::Button* choose_ = nullptr;
  Gtk::Button* newAvatar_ = nullptr;
  Gtk::Button* removePicture_ = nullptr;
  Gtk::Entry firstName_;
  Gtk::Entry lastName_;
};

// Shows the dialog over the view's window and waits for it; none when it was cancelled.
Task<std::optional<StudentFormResult>> showStudentDialog(Gtk::Widget& view,
                                                         app::ServiceContainer& services,
                                                         std::optional<data::Student> student);

}  // namespace vidaroradi::features
