#pragma once

// A field and its muted unit inside one frame ("17,5 / 20", "92 %"). The frame is drawn
// around both (theme class entry-cell) and takes over the field's focus and error borders,
// so the unit reads as part of the field.

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>

namespace vidaroradi::features {

class FieldFrame : public Gtk::Box {
 public:
  FieldFrame();

  // Puts the field into the frame, before the unit. A field that is a member of the same
  // object must be declared after the frame, so it leaves the frame before the frame goes.
  void hold(Gtk::Entry& field);
  // The unit after the field; none when empty.
  void setSuffix(const std::string& text);
  void setError(bool shown);

 private:
  bool focusIn(GdkEventFocus*);
  bool focusOut(GdkEventFocus*);

  Gtk::Label suffix_;
};

}  // namespace vidaroradi::features
