#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace vidaroradi::app {

// Controls side by side, `spacing` apart, that wrap onto further lines (also `spacing` apart)
// when the width does not hold them all; each line is aligned to the start or the end. A
// page's header actions stay reachable in a narrow window this way. (GTK 3's flow box puts a
// wrapped line in the wrong place when aligned to the end.)
class WrappingRow : public Gtk::Container {
 public:
  WrappingRow(int spacing, Gtk::Align lineAlign);
  ~WrappingRow() override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  GType child_type_vfunc() const override;

 private:
  struct Placed {
    Gtk::Widget* widget;
    int width;
  };
  struct Line {
    std::vector<Placed> items;
    int width = 0;
    int height = 0;
  };
  // The visible children broken into lines for this width.
  std::vector<Line> linesFor(int width) const;
  int heightFor(int width) const;

  int spacing_;
  Gtk::Align lineAlign_;
  std::vector<Gtk::Widget*> children_;
};

}  // namespace vidaroradi::app
