#include "features/settings/settings_card.h"

#include "app/views/wrapping_row.h"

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
  // Wraps rather than widening the card: a row of three buttons would otherwise set the
  // narrowest width of the whole page. (A flow box stacked them one per line.)
  auto* row = Gtk::make_managed<app::WrappingRow>(8, Gtk::ALIGN_START);
  for (auto* button : buttons) row->add(*button);
  row->show_all();
  return row;
}

}  // namespace vidaroradi::features
