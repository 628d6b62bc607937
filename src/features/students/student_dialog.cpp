#include "features/students/student_dialog.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/student_avatar.h"
#include "data/async/main_loop.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr int kSubmit = Gtk::RESPONSE_OK;
constexpr int kCancel = Gtk::RESPONSE_CANCEL;
constexpr double kPreviewSize = 72;

Gtk::Label* fieldLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class("field-label");
  label->set_margin_top(8);
  return label;
}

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
    : services_(services) {
  const auto& texts = appTexts();
  const std::string title = student ? texts.editStudentTitle() : texts.addStudent();
  set_title(title);
  set_modal(true);
  set_resizable(false);
  set_default_size(460, -1);
  get_style_context()->add_class("app-dialog");

  if (student) {
    picture_ = student->picture;
    avatarSeed_ = student->avatarSeed;
  }
  if (avatarSeed_.empty()) avatarSeed_ = data::newAvatarSeed();

  auto* body = get_content_area();
  body->set_spacing(4);
  body->set_border_width(20);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->get_style_context()->add_class("dialog-title");
  heading->set_xalign(0);
  body->pack_start(*heading, Gtk::PACK_SHRINK);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  top->set_margin_top(8);
  top->pack_start(previewSlot_, Gtk::PACK_SHRINK);
  auto* pictureButtons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  pictureButtons->set_valign(Gtk::ALIGN_CENTER);
  choose_ = app::makeButton(texts.choosePicture(), "image-x-generic-symbolic",
                            app::ButtonStyle::outline, true);
  choose_->signal_clicked().connect([this] { (void)choosePicture(); });
  newAvatar_ = app::makeButton(texts.newAvatar(), "view-refresh-symbolic", app::ButtonStyle::ghost,
                               true);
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
  body->pack_start(*top, Gtk::PACK_SHRINK);

  body->pack_start(*fieldLabel(texts.firstNameLabel()), Gtk::PACK_SHRINK);
  firstName_.set_text(student ? student->firstName : "");
  app::setAccessibleName(firstName_, texts.firstNameLabel());
  body->pack_start(firstName_, Gtk::PACK_SHRINK);
  body->pack_start(*fieldLabel(texts.lastNameLabel()), Gtk::PACK_SHRINK);
  lastName_.set_text(student ? student->lastName : "");
  app::setAccessibleName(lastName_, texts.lastNameLabel());
  lastName_.signal_activate().connect([this] {
    if (!busy_) response(kSubmit);
  });
  body->pack_start(lastName_, Gtk::PACK_SHRINK);
  error_.set_no_show_all(true);
  error_.set_line_wrap(true);
  error_.set_xalign(0);
  body->pack_start(error_, Gtk::PACK_SHRINK);

  add_action_widget(*app::makeButton(texts.cancel(), app::ButtonStyle::outline), kCancel);
  submit_ = app::makeButton(student ? texts.save() : texts.create(), app::ButtonStyle::primary);
  add_action_widget(*submit_, kSubmit);
  if (auto* area = get_action_area()) area->set_border_width(12);

  show_all();
  showPreview();
  firstName_.grab_focus();
}

StudentDialog::~StudentDialog() {
  *open_ = false;
  if (preview_) previewSlot_.remove(*preview_);
}

void StudentDialog::showPreview() {
  if (preview_) previewSlot_.remove(*preview_);
  std::optional<std::filesystem::path> file;
  if (picture_) {
    try {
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
  submit_->set_sensitive(!busy);
}

void StudentDialog::setError(std::optional<std::string> text) {
  error_.set_text(text.value_or(""));
  error_.set_visible(text.has_value());
}

std::optional<std::string> StudentDialog::errorText() const {
  if (!error_.get_visible()) return std::nullopt;
  return error_.get_text();
}

Task<void> StudentDialog::choosePicture() {
  auto open = open_;
  auto& services = services_;
  auto* chooser = services.read(app::services::platform)->fileChooser();
  if (!chooser) co_return;
  std::vector<std::string> extensions;
  for (const char* e : {"png", "jpg", "jpeg"}) extensions.emplace_back(e);
  auto path = co_await chooser->openFile(appTexts().picturesGroup(), std::move(extensions));
  if (!*open || !path) co_return;
  setBusy(true);
  std::optional<std::string> imported;
  try {
    auto store = pictureStoreOf(services);
    std::function<std::string()> read = [file = *path] { return readFile(file); };
    std::string bytes = co_await runInBackground<std::string>(std::move(read));
    std::string name = co_await store->import(std::move(bytes));
    imported = std::move(name);
  } catch (const std::exception&) {
    // Told below through the dialog's own message.
  }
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

std::optional<StudentFormResult> StudentDialog::submit() {
  std::string first = app::trimText(firstName_.get_text());
  std::string last = app::trimText(lastName_.get_text());
  if (first.empty() || last.empty()) {
    setError(appTexts().namesRequired());
    return std::nullopt;
  }
  return StudentFormResult{std::move(first), std::move(last), picture_, avatarSeed_};
}

Task<std::optional<StudentFormResult>> showStudentDialog(Gtk::Widget& view,
                                                         app::ServiceContainer& services,
                                                         std::optional<data::Student> student) {
  auto dialog = std::make_unique<StudentDialog>(services, std::move(student));
  if (auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (window->get_is_toplevel()) dialog->set_transient_for(*window);
  }
  dialog->present();
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != kSubmit) co_return std::nullopt;
    if (dialog->busy()) continue;
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
