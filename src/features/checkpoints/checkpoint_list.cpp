/*
 * Builds the widget for a checkpoint list. An empty list gives a muted label aligned to the top
 * left. Otherwise it gives a column that scrolls only vertically, with one tile per entry in list
 * order. The caller owns the returned widget, and the column manages the tiles.
 */
#include "features/checkpoints/checkpoint_list.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

namespace vidaroradi::features {

std::unique_ptr<Gtk::Widget> makeCheckpointList(const data::CheckpointList& list,
                                                const std::string& emptyText,
                                                const TileFactory& tile) {
  if (list.empty()) {
    auto text = std::make_unique<Gtk::Label>(emptyText);
    text->get_style_context()->add_class("muted");
    text->set_xalign(0);
    text->set_yalign(0);
    text->show();
    return text;
  }
  auto scroller = std::make_unique<Gtk::ScrolledWindow>();
  // Never scrolls sideways, so long titles ellipsize instead of widening the list.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  for (const auto& info : list) column->pack_start(*tile(info), Gtk::PACK_SHRINK);
  scroller->add(*column);
  scroller->show_all();
  return scroller;
}

}  // namespace vidaroradi::features
