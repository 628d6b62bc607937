/*
 * Builds one checkpoint row: a column with the heading and the kind, a restore button and, when
 * deletable, a delete button. The tile keeps its own copy of the info. The button handlers capture
 * this and pass info_, so each action gets the tile's info at click time.
 */
#include "features/checkpoints/checkpoint_tile.h"

#include <gtkmm/label.h>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

std::string CheckpointTile::kindText(const data::CheckpointInfo& info) {
  const std::string kind = appTexts().checkpointKind(domain::enumName(info.kind));
  // Without a label the kind text stands alone; with one, both are joined through kindWithLabel.
  return info.label ? appTexts().kindWithLabel(kind, *info.label) : kind;
}

CheckpointTile::CheckpointTile(const data::CheckpointInfo& info,
                               std::optional<std::string> title, bool deletable,
                               Action onRestore, Action onDelete)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), info_(info) {
  get_style_context()->add_class("row-card");

  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // A given title wins; otherwise the heading is the creation time formatted by l10n.
  auto* heading =
      Gtk::make_managed<Gtk::Label>(title.value_or(l10n::formatDateTime(info.createdAt)));
  heading->set_xalign(0);
  // Both lines ellipsize at the end, so a long label cannot push the buttons out of the row.
  heading->set_ellipsize(Pango::ELLIPSIZE_END);
  auto* kind = Gtk::make_managed<Gtk::Label>(kindText(info));
  kind->get_style_context()->add_class("muted");
  kind->set_xalign(0);
  kind->set_ellipsize(Pango::ELLIPSIZE_END);
  lines->pack_start(*heading, Gtk::PACK_SHRINK);
  lines->pack_start(*kind, Gtk::PACK_SHRINK);
  lines->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);

  auto* restore = app::makeButton(appTexts().restore(), "edit-undo-symbolic",
                                  app::ButtonStyle::outline, true);
  restore->set_valign(Gtk::ALIGN_CENTER);
  // Without an action the button is still shown but does nothing.
  if (onRestore) app::onOperation(*restore, [this, onRestore] { return onRestore(info_); });
  pack_start(*restore, Gtk::PACK_SHRINK);

  // onDelete is ignored when the tile is not deletable.
  if (deletable) {
    auto* remove = app::makeIconButton("user-trash-symbolic", appTexts().deleteLabel());
    remove->set_valign(Gtk::ALIGN_CENTER);
    if (onDelete) app::onOperation(*remove, [this, onDelete] { return onDelete(info_); });
    pack_start(*remove, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace vidaroradi::features
