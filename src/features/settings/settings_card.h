#pragma once

// A card of the settings screen: a title, a muted description and the card's own content.

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

namespace vidaroradi::features {

class SettingsCard : public Gtk::Box {
 public:
  SettingsCard(const std::string& title, const std::string& description);

  void setDescription(const std::string& description);
  // Adds a widget below the description (and below what was added before).
  void add(Gtk::Widget& widget);

 private:
  Gtk::Label title_;
  Gtk::Label description_;
};

// A row of buttons side by side, 8 pixels apart, wrapping onto further lines when narrow.
Gtk::Widget* makeButtonRow(const std::vector<Gtk::Widget*>& buttons);

}  // namespace vidaroradi::features
