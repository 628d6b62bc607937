#pragma once

#include <gtkmm/label.h>

#include <string>

namespace vidaroradi::app {

// A one-line label, left-aligned, that ends in "…" when it does not fit, but never asks for
// less width than a given start of its text followed by "…": the part that tells a name
// apart from the others of its list stays readable, and what holds the label gives way
// elsewhere first. The width is measured with the label's own font when asked for.
class KeptStartLabel : public Gtk::Label {
 public:
  KeptStartLabel();

  // The start that must stay readable; empty keeps nothing beyond the "…".
  void setKeptStart(const std::string& start);
  const std::string& keptStart() const { return keptStart_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  std::string keptStart_;
};

}  // namespace vidaroradi::app
