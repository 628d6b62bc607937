/*
 * Builds the app's modal form dialog: a title, an optional warning, a fields box and a hidden
 * error line stacked in the content area, with cancel and confirm buttons as action widgets.
 * Validation goes through acceptName, which on failure calls rejectField. That sets the error line
 * and marks one entry, and the next setError unmarks it, so at most one field carries the error
 * class at a time. Free helpers place any window over a view's toplevel and build labelled or
 * password fields.
 */
#include "app/views/form_dialog.h"

#include <glib.h>
#include <gtkmm/window.h>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "domain/name_limits.h"
#include "domain/unicode.h"

namespace vidaroradi::app {

namespace {
constexpr int kMaxWidth = 420;
}

FormDialog::FormDialog(Gtk::Widget& view, const std::string& title,
                       const std::string& confirmLabel, ButtonStyle confirmStyle,
                       const std::optional<std::string>& warning)
    : FormDialog(title, confirmLabel, confirmStyle, warning) {
  placeOver(view);
}

FormDialog::FormDialog(const std::string& title, const std::string& confirmLabel,
                       ButtonStyle confirmStyle, const std::optional<std::string>& warning) {
  set_title(title);
  set_modal(true);
  set_resizable(false);
  // A height of -1 leaves the height unset, so it follows the content.
  set_default_size(kMaxWidth, -1);
  get_style_context()->add_class("app-dialog");

  auto* body = get_content_area();
  body->set_spacing(8);
  body->set_border_width(20);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->get_style_context()->add_class("dialog-title");
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->set_max_width_chars(40);
  body->pack_start(*heading, Gtk::PACK_SHRINK);
  if (warning) {
    auto* text = Gtk::make_managed<Gtk::Label>(*warning);
    text->get_style_context()->add_class("dialog-message");
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_max_width_chars(50);
    body->pack_start(*text, Gtk::PACK_SHRINK);
  }
  body->pack_start(fields_, Gtk::PACK_SHRINK);
  error_.set_max_width_chars(50);
  // no_show_all keeps show_all() from revealing the empty error line; only setError makes it
  // visible.
  error_.set_no_show_all(true);
  body->pack_start(error_, Gtk::PACK_SHRINK);

  // Both buttons report their response id through signal_response, which awaitResponse waits for.
  add_action_widget(*makeButton(appTexts().cancel(), ButtonStyle::outline), kCancel);
  confirm_ = makeButton(confirmLabel, confirmStyle);
  add_action_widget(*confirm_, kConfirm);
  if (auto* area = get_action_area()) area->set_border_width(12);
}

void FormDialog::placeOver(Gtk::Widget& view) { placeDialogOver(*this, view); }

void placeDialogOver(Gtk::Window& dialog, Gtk::Widget& view) {
  dialog.set_modal(true);
  auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel());
  // A view not yet in a toplevel window leaves the dialog modal but without a parent.
  if (!window || !window->get_is_toplevel()) return;
  dialog.set_transient_for(*window);
  // Without this a window manager that does not place dialogs itself (and X without one)
  // opens them at the screen's top-left corner.
  dialog.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
}

void FormDialog::setError(const std::optional<std::string>& text) {
  // Unmarks the field marked by an earlier rejectField before showing the new text, even when the
  // text is the same.
  if (rejected_) {
    rejected_->get_style_context()->remove_class("error");
    rejected_ = nullptr;
  }
  error_.set_text(text.value_or(""));
  error_.set_visible(text.has_value());
}

std::optional<std::string> FormDialog::error() const {
  // The error line's visibility, not its text, tells whether there is an error; an empty string
  // set through setError still counts as one.
  if (!error_.get_visible()) return std::nullopt;
  return error_.get_text();
}

void FormDialog::rejectField(Gtk::Entry& field, const std::string& text) {
  setError(text);
  rejected_ = &field;
  field.get_style_context()->add_class("error");
  field.grab_focus();
}

std::optional<std::string> FormDialog::acceptName(Gtk::Entry& field, const std::string& missing) {
  // Checks run in order: empty after trimming, then control characters, then length; the first one
  // that fails is reported.
  std::string name = trimText(field.get_text());
  if (name.empty()) {
    rejectField(field, missing);
    return std::nullopt;
  }
  if (domain::hasControlCharacter(name)) {
    rejectField(field, appTexts().nameHasControlCharacters());
    return std::nullopt;
  }
  // The limit of every name the program stores: a backup or checkpoint with a longer one is
  // refused, so the program never writes one.
  if (g_utf8_strlen(name.data(), static_cast<gssize>(name.size())) >
      static_cast<glong>(domain::kMaxNameLength)) {
    // The length counts UTF-8 code points, not bytes: "Ärger" is 5 long, though it takes 6 bytes.
    rejectField(field, appTexts().nameTooLong());
    return std::nullopt;
  }
  return name;
}

void FormDialog::submitOnEnter(Gtk::Entry& field) {
  field.signal_activate().connect([this] {
    // A disabled confirm button (busy) cannot be pressed, nor can Enter stand in for it.
    if (confirm_->get_sensitive()) response(kConfirm);
  });
}

Gtk::Box* labelledField(const std::string& label, Gtk::Widget& field) {
  auto* group = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  group->set_margin_top(4);
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  text->set_xalign(0);
  text->get_style_context()->add_class("field-label");
  group->pack_start(*text, Gtk::PACK_SHRINK);
  group->pack_start(field, Gtk::PACK_SHRINK);
  return group;
}

void makePasswordField(Gtk::Entry& field, const std::string& name) {
  field.set_visibility(false);
  field.set_invisible_char(U'•');
  field.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  field.set_placeholder_text(name);
  setAccessibleName(field, name);
}

}  // namespace vidaroradi::app
