#include "app/views/dialogs.h"

#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/error_text.h"

namespace vidaroradi::app {

namespace {

constexpr int kConfirm = Gtk::RESPONSE_OK;
constexpr int kCancel = Gtk::RESPONSE_CANCEL;
constexpr int kMaxWidth = 420;

// The frame both dialogs share: a modal dialog over the view's window with a title and a
// message, and the buttons "Abbrechen" and the confirm label.
std::unique_ptr<Gtk::Dialog> makeDialog(Gtk::Widget& view, const std::string& title,
                                        const std::string& message,
                                        const std::string& confirmLabel, ButtonStyle confirmStyle,
                                        Gtk::Box*& body) {
  auto dialog = std::make_unique<Gtk::Dialog>();
  dialog->set_title(title);
  dialog->set_modal(true);
  dialog->set_resizable(false);
  dialog->set_default_size(kMaxWidth, -1);
  dialog->get_style_context()->add_class("app-dialog");
  if (auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (window->get_is_toplevel()) dialog->set_transient_for(*window);
  }

  body = dialog->get_content_area();
  body->set_spacing(8);
  body->set_border_width(20);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->get_style_context()->add_class("dialog-title");
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->set_max_width_chars(40);
  body->pack_start(*heading, Gtk::PACK_SHRINK);
  if (!message.empty()) {
    auto* text = Gtk::make_managed<Gtk::Label>(message);
    text->get_style_context()->add_class("dialog-message");
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_max_width_chars(50);
    body->pack_start(*text, Gtk::PACK_SHRINK);
  }

  dialog->add_action_widget(*makeButton(appTexts().cancel(), ButtonStyle::outline), kCancel);
  dialog->add_action_widget(*makeButton(confirmLabel, confirmStyle), kConfirm);
  if (auto* area = dialog->get_action_area()) {
    area->set_border_width(12);
  }
  return dialog;
}

}  // namespace

Task<int> awaitResponse(Gtk::Dialog& dialog) {
  TaskSource<int> source;
  auto connection = std::make_shared<sigc::connection>();
  *connection = dialog.signal_response().connect([source, connection](int response) mutable {
    connection->disconnect();
    source.setValue(response);
  });
  return source.task();
}

std::string trimText(const std::string& text) {
  Glib::ustring s(text);
  auto begin = s.begin();
  auto end = s.end();
  while (begin != end && g_unichar_isspace(*begin)) ++begin;
  while (end != begin) {
    auto last = end;
    --last;
    if (!g_unichar_isspace(*last)) break;
    end = last;
  }
  return Glib::ustring(begin, end).raw();
}

Task<bool> confirm(Gtk::Widget& view, std::string title, std::string message,
                   std::string confirmLabel, bool destructive) {
  Gtk::Box* body = nullptr;
  auto dialog = makeDialog(view, title, message, confirmLabel,
                           destructive ? ButtonStyle::destructive : ButtonStyle::primary, body);
  dialog->show_all();
  auto waiting = awaitResponse(*dialog);
  const int response = co_await waiting;
  co_return response == kConfirm;
}

Task<std::optional<std::string>> promptText(Gtk::Widget& view, std::string title,
                                            std::string message, std::string confirmLabel,
                                            std::optional<std::string> initial,
                                            std::optional<std::string> placeholder) {
  Gtk::Box* body = nullptr;
  auto dialog = makeDialog(view, title, message, confirmLabel, ButtonStyle::primary, body);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(initial.value_or(""));
  if (placeholder) field->set_placeholder_text(*placeholder);
  field->set_activates_default(false);
  setAccessibleName(*field, placeholder.value_or(title));
  auto* error = Gtk::make_managed<ErrorText>(appTexts().nameRequired());
  error->set_no_show_all(true);
  body->pack_start(*field, Gtk::PACK_SHRINK);
  body->pack_start(*error, Gtk::PACK_SHRINK);
  field->signal_activate().connect([d = dialog.get()] { d->response(kConfirm); });
  dialog->show_all();
  field->grab_focus();

  for (;;) {
    auto waiting = awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != kConfirm) co_return std::nullopt;
    std::string text = trimText(field->get_text());
    if (!text.empty()) co_return text;
    error->show();
    field->get_style_context()->add_class("error");
    field->grab_focus();
  }
}

}  // namespace vidaroradi::app
