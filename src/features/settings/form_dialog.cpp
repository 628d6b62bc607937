/*
 * Builds the shared frame for form dialogs: a modal, non-resizable dialog that is transient for
 * the view's window when there is one. Its content area stacks the heading, an optional warning,
 * the fields box and an error line; the action area holds Cancel and the confirm button, answering
 * kCancel and kConfirm. The error line stays hidden until setError gives it text, and error()
 * reads the text back only while the line is visible.
 */
#include "features/settings/form_dialog.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/app_texts.h"

namespace vidaroradi::features {

namespace {
// Default width in pixels; the height is left to the content.
constexpr int kMaxWidth = 420;
}

FormDialog::FormDialog(Gtk::Widget& view, const std::string& title,
                       const std::string& confirmLabel, app::ButtonStyle confirmStyle,
                       const std::optional<std::string>& warning) {
  set_title(title);
  set_modal(true);
  set_resizable(false);
  set_default_size(kMaxWidth, -1);
  get_style_context()->add_class("app-dialog");
  // get_toplevel returns the topmost widget even when the view is not yet in a window, so
  // get_is_toplevel is checked before the dialog is made transient for it.
  if (auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (window->get_is_toplevel()) set_transient_for(*window);
  }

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
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  error_.set_max_width_chars(50);
  // Keeps show_all, here or in a subclass, from showing the empty error line; only setError makes
  // it visible.
  error_.set_no_show_all(true);
  body->pack_start(error_, Gtk::PACK_SHRINK);

  add_action_widget(*app::makeButton(app::appTexts().cancel(), app::ButtonStyle::outline),
                    kCancel);
  confirm_ = app::makeButton(confirmLabel, confirmStyle);
  add_action_widget(*confirm_, kConfirm);
  if (auto* area = get_action_area()) area->set_border_width(12);
}

void FormDialog::setError(const std::optional<std::string>& text) {
  // An empty optional clears the text and hides the line.
  error_.set_text(text.value_or(""));
  error_.set_visible(text.has_value());
}

std::optional<std::string> FormDialog::error() const {
  // A hidden line counts as no error, whatever text it still holds.
  if (!error_.get_visible()) return std::nullopt;
  return error_.get_text();
}

void FormDialog::submitOnEnter(Gtk::Entry& field) {
  field.signal_activate().connect([this] {
    // A disabled confirm button (busy) cannot be pressed, nor can Enter stand in for it.
    if (confirm_->get_sensitive()) response(kConfirm);
  });
}

// Besides hiding the input, the name becomes both the placeholder and the accessible name.
void makePasswordField(Gtk::Entry& field, const std::string& name) {
  field.set_visibility(false);
  field.set_invisible_char(U'•');
  field.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  field.set_placeholder_text(name);
  app::setAccessibleName(field, name);
}

}  // namespace vidaroradi::features
