/*
 * Builds modal dialogs awaited as coroutines. awaitResponse turns a dialog's next response signal
 * into a Task, and confirm and promptText build a FormDialog, show it and await that task.
 * promptText loops until the entered name passes FormDialog::acceptName or the dialog is
 * dismissed. The dialog lives in the coroutine frame, so it is destroyed when the coroutine
 * returns.
 */
#include "app/views/dialogs.h"

#include <gtkmm/entry.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/form_dialog.h"
#include "domain/unicode.h"

namespace vidaroradi::app {

namespace {

// A message shown as the form's warning line, when there is one.
std::optional<std::string> messageOf(const std::string& message) {
  if (message.empty()) return std::nullopt;
  return message;
}

}  // namespace

Task<int> awaitResponse(Gtk::Dialog& dialog) {
  TaskSource<int> source;
  // The connection is shared with its own handler so that the handler can disconnect itself after
  // the first response; each later response needs a fresh awaitResponse.
  auto connection = std::make_shared<sigc::connection>();
  *connection = dialog.signal_response().connect([source, connection](int response) mutable {
    connection->disconnect();
    source.setValue(response);
  });
  return source.task();
}

std::string trimText(const std::string& text) { return std::string(domain::trimBlank(text)); }

Task<bool> confirm(Gtk::Widget& view, std::string title, std::string message,
                   std::string confirmLabel, bool destructive) {
  auto dialog = std::make_unique<FormDialog>(
      view, title, confirmLabel, destructive ? ButtonStyle::destructive : ButtonStyle::primary,
      messageOf(message));
  // No fields: the empty box would only add a gap above the buttons. Hidden before the dialog
  // is mapped, since it is centred on the size it has then.
  dialog->fields().set_no_show_all(true);
  dialog->show_all();
  auto waiting = awaitResponse(*dialog);
  const int response = co_await waiting;
  co_return response == FormDialog::kConfirm;
}

Task<std::optional<std::string>> promptText(Gtk::Widget& view, std::string title,
                                            std::string message, std::string confirmLabel,
                                            std::optional<std::string> initial,
                                            std::optional<std::string> placeholder,
                                            std::optional<std::string> requiredMessage) {
  auto dialog = std::make_unique<FormDialog>(view, title, confirmLabel, ButtonStyle::primary,
                                             messageOf(message));
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(initial.value_or(""));
  if (placeholder) field->set_placeholder_text(*placeholder);
  // Enter goes through submitOnEnter instead of the default response, so an insensitive confirm
  // button also blocks Enter.
  field->set_activates_default(false);
  setAccessibleName(*field, placeholder.value_or(title));
  dialog->fields().pack_start(*field, Gtk::PACK_SHRINK);
  dialog->submitOnEnter(*field);
  dialog->show_all();
  field->grab_focus();

  // Each round awaits a new response; a rejected name leaves the dialog open with the field
  // marked, and any other response than confirm, closing the window included, gives none.
  for (;;) {
    auto waiting = awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != FormDialog::kConfirm) co_return std::nullopt;
    if (auto text = dialog->acceptName(*field, requiredMessage.value_or(appTexts().nameRequired()))) {
      co_return text;
    }
  }
}

}  // namespace vidaroradi::app
