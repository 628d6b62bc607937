#pragma once

#include <gtkmm/container.h>

namespace vidaroradi::app {

// A main area with a side column of fixed width beside it, `spacing` apart, both at the
// start of the line. The main area keeps a readable width: its natural width, but no less
// than `readableMin` and no more than `readableMax`, while the line holds that beside the
// column; where it does not, the main area gives way down to its minimum width (which its
// content sets to what must stay readable). Where even that does not fit beside the column,
// the column moves below the main area: both then take their full heights one after the
// other, for a scrolled window around the layout to scroll (the minimum height for such a
// width is the sum, so a viewport gives it all).
class SideColumnLayout : public Gtk::Container {
 public:
  SideColumnLayout(Gtk::Widget& main, Gtk::Widget& side, int sideWidth, int spacing,
                   int readableMin, int readableMax);
  ~SideColumnLayout() override;

  // Whether the column stands beside the main area at this width.
  bool besideAt(int width) const;
  bool beside() const { return besideAt(get_allocated_width()); }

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
  struct Widths {
    int main = 0;
    int side = 0;
    bool beside = true;
  };
  Widths widthsFor(int width) const;
  int mainMinimum() const;
  bool sideShown() const;

  Gtk::Widget* main_;
  Gtk::Widget* side_;
  int sideWidth_;
  int spacing_;
  int readableMin_;
  int readableMax_;
};

}  // namespace vidaroradi::app
