#pragma once

#include <gtkmm/label.h>

#include <string>

namespace vidaroradi::app {

// A one-line label, left-aligned, that ends in "…" when it does not fit and asks for no more
// width than it needs at its narrowest, so that a long name never widens what holds it (the
// sidebar). Its natural width is its minimum: the toolkit's other way to say so (a maximum
// width in characters) measures the font's average character again for every label, which
// cost the sidebar of a hundred classes a noticeable part of the start.
class EllipsizedLabel : public Gtk::Label {
 public:
  explicit EllipsizedLabel(const std::string& text);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
};

}  // namespace vidaroradi::app
