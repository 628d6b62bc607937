/*
 * Runs the student form: name fields, a preview of the picture or generated avatar, and buttons to
 * pick a picture, make a new avatar or remove the picture. picture_ and avatarSeed_ hold the
 * state, and every change to them calls showPreview, which rebuilds the preview and switches
 * between the avatar and remove buttons. choosePicture reads and imports a file in the background
 * with busy set, and after each wait it checks open_, because the dialog may be gone by then.
 * showStudentDialog waits for responses until a cancel or a valid submit.
 */
#include "features/students/student_dialog.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/dialogs.h"
#include "app/views/student_avatar.h"
#include "data/async/main_loop.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr double kPreviewSize = 72;

// Throws when the file cannot be opened, or when the stream ends in a failed state other than end
// of file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read the file");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in.good() && !in.eof()) throw std::runtime_error("Cannot read the file");
  return bytes.str();
}

}  // namespace

StudentDialog::StudentDialog(app::ServiceContainer& services, std::optional<data::Student> student)
    : app::FormDialog(student ? appTexts().editStudentTitle() : appTexts().addStudent(),
                      student ? appTexts().save() : appTexts().create(),
                      app::ButtonStyle::primary),
      services_(services) {
  const auto& texts = appTexts();
  set_default_size(460, -1);

  if (student) {
    picture_ = student->picture;
    avatarSeed_ = student->avatarSeed;
  }
  // A new student, or one stored without a seed, gets a fresh seed so the avatar preview has one
  // to draw from.
  if (avatarSeed_.empty()) avatarSeed_ = data::newAvatarSeed();

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  top->set_margin_top(4);
  top->pack_start(previewSlot_, Gtk::PACK_SHRINK);
  auto* pictureButtons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  pictureButtons->set_valign(Gtk::ALIGN_CENTER);
  choose_ = app::makeButton(texts.choosePicture(), "image-x-generic-symbolic",
                            app::ButtonStyle::outline, true);
  choose_->signal_clicked().connect([this] { (void)choosePicture(); });
  newAvatar_ = app::makeButton(texts.newAvatar(), "view-refresh-symbolic", app::ButtonStyle::ghost,
                               true);
  // Only matters while there is no picture; showPreview shows this button only then.
  newAvatar_->signal_clicked().connect([this] {
    avatarSeed_ = data::newAvatarSeed();
    showPreview();
  });
  removePicture_ = app::makeButton(texts.removePicture(), app::ButtonStyle::ghost, true);
  removePicture_->signal_clicked().connect([this] {
    picture_.reset();
    showPreview();
  });
  for (auto* b : {choose_, newAvatar_, removePicture_}) {
    b->set_halign(Gtk::ALIGN_START);
    pictureButtons->pack_start(*b, Gtk::PACK_SHRINK);
  }
  top->pack_start(*pictureButtons, Gtk::PACK_SHRINK);
  fields().pack_start(*top, Gtk::PACK_SHRINK);

  firstName_.set_text(student ? student->firstName : "");
  app::setAccessibleName(firstName_, texts.firstNameLabel());
  fields().pack_start(*app::labelledField(texts.firstNameLabel(), firstName_), Gtk::PACK_SHRINK);
  lastName_.set_text(student ? student->lastName : "");
  app::setAccessibleName(lastName_, texts.lastNameLabel());
  // Enter submits, except while a picture is imported (the confirm button is disabled then).
  submitOnEnter(lastName_);
  fields().pack_start(*app::labelledField(texts.lastNameLabel(), lastName_), Gtk::PACK_SHRINK);

  // Runs before showPreview, so the set_visible calls there decide which of the picture buttons
  // are visible.
  show_all_children();
  showPreview();
  firstName_.grab_focus();
}

// The shared flag is cleared so that a choosePicture still suspended stops when it resumes instead
// of touching the destroyed dialog. The preview is detached from its slot before the members are
// destroyed.
StudentDialog::~StudentDialog() {
  *open_ = false;
  if (preview_) previewSlot_.remove(*preview_);
}

void StudentDialog::showPreview() {
  // The old widget is removed from the slot before the reset below frees it, so the slot holds one
  // preview at a time.
  if (preview_) previewSlot_.remove(*preview_);
  std::optional<std::filesystem::path> file;
  if (picture_) {
    try {
      // When the name cannot be resolved, file stays empty and the avatar is drawn. picture_ stays
      // set, so the remove button still shows.
      file = pictureStoreOf(services_)->file(*picture_);
    } catch (const std::exception&) {
      // An unusable name shows the avatar instead.
    }
  }
  preview_ = std::make_unique<app::StudentAvatar>(avatarSeed_, file, kPreviewSize);
  previewSlot_.pack_start(*preview_, Gtk::PACK_SHRINK);
  preview_->show();
  newAvatar_->set_visible(!picture_);
  removePicture_->set_visible(picture_.has_value());
}

void StudentDialog::setBusy(bool busy) {
  busy_ = busy;
  choose_->set_sensitive(!busy);
  confirmButton().set_sensitive(!busy);
}

Task<void> StudentDialog::choosePicture() {
  // Copies made before the first suspension: after each wait, the code checks open before it uses
  // this, since the dialog may have been destroyed while the chooser was open.
  auto open = open_;
  auto& services = services_;
  auto* chooser = services.read(app::services::platform)->fileChooser();
  // Without a file chooser the button does nothing.
  if (!chooser) co_return;
  std::vector<std::string> extensions;
  for (const char* e : {"png", "jpg", "jpeg", "gif"}) extensions.emplace_back(e);
  auto path = co_await chooser->openFile(appTexts().picturesGroup(), std::move(extensions));
  if (!*open || !path) co_return;
  // Busy disables both choosing and confirming until the import has finished or failed.
  setBusy(true);
  std::optional<std::string> imported;
  try {
    auto store = pictureStoreOf(services);
    std::function<std::string()> read = [file = *path] { return readFile(file); };
    // The file is read off the main loop and then imported. A throw from either step leaves
    // imported empty, and the user sees pictureUnreadable.
    std::string bytes = co_await runInBackground<std::string>(std::move(read));
    std::string name = co_await store->import(std::move(bytes));
    imported = std::move(name);
  } catch (const std::exception&) {
    // Told below through the dialog's own message.
  }
  // If the dialog closed during the read or import, no member is touched.
  if (!*open) co_return;
  if (imported) {
    picture_ = *imported;
    setError(std::nullopt);
    showPreview();
  } else {
    setError(appTexts().pictureUnreadable());
  }
  setBusy(false);
}

// The last name is checked only once the first name is accepted. Both use the same missing-name
// text.
std::optional<StudentFormResult> StudentDialog::submit() {
  const std::string missing = appTexts().namesRequired();
  auto first = acceptName(firstName_, missing);
  if (!first) return std::nullopt;
  auto last = acceptName(lastName_, missing);
  if (!last) return std::nullopt;
  return StudentFormResult{std::move(*first), std::move(*last), picture_, avatarSeed_};
}

// The dialog is owned by this coroutine and destroyed when it ends, which clears open_. Any
// response other than confirm gives none. A confirm while busy is ignored and the loop waits
// again. A failed submit keeps the dialog open for another try.
Task<std::optional<StudentFormResult>> showStudentDialog(Gtk::Widget& view,
                                                         app::ServiceContainer& services,
                                                         std::optional<data::Student> student) {
  auto dialog = std::make_unique<StudentDialog>(services, std::move(student));
  dialog->placeOver(view);
  dialog->present();
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != StudentDialog::kConfirm) co_return std::nullopt;
    if (dialog->busy()) continue;
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
