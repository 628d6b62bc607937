#include "features/settings/settings_card.h"

#include <gtkmm/flowbox.h>

namespace vidaroradi::features {

SettingsCard::SettingsCard(const std::string& title, const std::string& description)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), title_(title), description_(description) {
  get_style_context()->add_class("card");
  title_.get_style_context()->add_class("card-title");
  title_.set_xalign(0);
  description_.get_style_context()->add_class("muted");
  description_.set_xalign(0);
  description_.set_line_wrap(true);
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(description_, Gtk::PACK_SHRINK);
}

void SettingsCard::setDescription(const std::string& description) {
  description_.set_text(description);
}

void SettingsCard::add(Gtk::Widget& widget) { pack_start(widget, Gtk::PACK_SHRINK); }

Gtk::Widget* makeButtonRow(const std::vector<Gtk::Widget*>& buttons) {
  auto* row = Gtk::make_managed<Gtk::FlowBox>();
  row->set_selection_mode(Gtk::SELECTION_NONE);
  row->set_column_spacing(8);
  row->set_row_spacing(8);
  row->set_homogeneous(false);
  row->set_halign(Gtk::ALIGN_START);
  row->set_max_children_per_line(buttons.size() > 0 ? static_cast<guint>(buttons.size()) : 1);
  for (auto* button : buttons) {
    row->add(*button);
    // The children are not rows to pick: keyboard focus goes to the buttons themselves.
    if (auto* child = dynamic_cast<Gtk::FlowBoxChild*>(button->get_parent())) {
      child->set_can_focus(false);
    }
  }
  row->show_all();
  return row;
}

}  // namespace vidaroradi::features
