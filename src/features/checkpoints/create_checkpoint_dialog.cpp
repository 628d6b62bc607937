/*
 * Shows a form dialog with a single label entry and waits for its response. The entry is capped at
 * the name length limit. Only the confirm response returns the entry's text; any other response
 * gives none. The dialog is owned by the coroutine frame and is destroyed when the coroutine ends.
 */
#include "features/checkpoints/create_checkpoint_dialog.h"

#include <gtkmm/entry.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "app/views/form_dialog.h"

#include "domain/name_limits.h"

namespace vidaroradi::features {

Task<std::optional<std::string>> showCreateCheckpointDialog(Gtk::Widget& view) {
  const auto& texts = app::appTexts();
  auto dialog = std::make_unique<app::FormDialog>(view, texts.createCheckpoint(),
                                                  texts.create(), app::ButtonStyle::primary);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_placeholder_text(texts.checkpointLabelField());
  // Labels are held to the limit of names (a longer one would make a backup unreadable).
  field->set_max_length(static_cast<int>(domain::kMaxNameLength));
  app::setAccessibleName(*field, texts.checkpointLabelField());
  // Enter in the entry submits, so a label can be confirmed without the mouse.
  dialog->submitOnEnter(*field);
  dialog->fields().pack_start(*field, Gtk::PACK_SHRINK);
  dialog->show_all();
  field->grab_focus();
  const int response = co_await app::awaitResponse(*dialog);
  if (response != app::FormDialog::kConfirm) co_return std::nullopt;
  // An empty entry still returns an empty string, not none.
  co_return field->get_text();
}

}  // namespace vidaroradi::features
