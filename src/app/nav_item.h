#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

namespace vidaroradi::app {

// One entry of the sidebar: a flat button. Expanded: the icon, the label (ellipsized) and the
// subtitle at the right end. Collapsed: the icon, or else the label's first three characters,
// with the label (and subtitle) as tooltip. A selected entry is filled and semi-bold; it
// carries GTK's selected state, which assistive technology reads.
class NavItem : public Gtk::Button {
 public:
  struct Content {
    std::string label;
    std::optional<std::string> subtitle;
    std::optional<std::string> iconName;
    bool selected = false;
    bool collapsed = false;
  };

  NavItem(Content content, std::function<void()> onTap);

  const Content& content() const { return content_; }
  bool selected() const { return content_.selected; }

 private:
  Content content_;
};

}  // namespace vidaroradi::app
