#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/views/wrapping_row.h"

#include <optional>
#include <string>
#include <vector>

namespace vidaroradi::app {

// The frame of every page: title and optional subtitle on the left, the actions on the right
// 8 pixels apart (wrapping onto further lines in a narrow window), and the body below,
// filling the rest.
class ScreenScaffold : public Gtk::Box {
 public:
  ScreenScaffold(const std::string& title, std::optional<std::string> subtitle,
                 std::vector<Gtk::Widget*> actions, Gtk::Widget& body);

  void setTitle(const std::string& title);
  void setSubtitle(std::optional<std::string> subtitle);

 private:
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Box headings_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  WrappingRow actions_{8, Gtk::ALIGN_END};
};

}  // namespace vidaroradi::app
