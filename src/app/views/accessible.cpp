/*
 * Makes and restyles buttons so that their accessible name follows their visible text or their
 * tooltip. The style helpers swap one of four CSS classes and toggle a "small" class; the text
 * helpers change the label and the name together, whichever child layout the button has.
 */
#include "app/views/accessible.h"

#include <atkmm/object.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/views/symbolic_icon.h"

namespace vidaroradi::app {

namespace {

const char* styleClass(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::primary: return "primary";
    case ButtonStyle::outline: return "outline";
    case ButtonStyle::ghost: return "ghost";
    case ButtonStyle::destructive: return "destructive";
  }
  // Reached only for a value outside the four enumerators; it falls back to "outline".
  return "outline";
}

}  // namespace

void setAccessibleName(Gtk::Widget& widget, const std::string& name) {
  if (auto accessible = widget.get_accessible()) accessible->set_name(name);
}

void setButtonStyle(Gtk::Button& button, ButtonStyle style, bool small) {
  auto context = button.get_style_context();
  // All four classes are removed first, so a restyled button keeps only one of them.
  for (auto s : {ButtonStyle::primary, ButtonStyle::outline, ButtonStyle::ghost,
                 ButtonStyle::destructive}) {
    context->remove_class(styleClass(s));
  }
  context->add_class(styleClass(style));
  // The "small" class is removed again when the flag is false, so a button can go back to full
  // size.
  if (small) context->add_class("small");
  else context->remove_class("small");
}

Gtk::Button* makeButton(const std::string& text, ButtonStyle style, bool small) {
  auto* button = Gtk::make_managed<Gtk::Button>(text);
  setButtonStyle(*button, style, small);
  setAccessibleName(*button, text);
  return button;
}

Gtk::Button* makeButton(const std::string& text, const std::string& iconName, ButtonStyle style,
                        bool small) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  box->pack_start(*makeSymbolicImage(iconName), Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  box->pack_start(*label, Gtk::PACK_SHRINK);
  box->set_halign(Gtk::ALIGN_CENTER);
  // The inner box is shown here, so the icon and the text appear even when the caller shows only
  // the button itself.
  box->show_all();
  button->add(*box);
  setButtonStyle(*button, style, small);
  setAccessibleName(*button, text);
  return button;
}

Gtk::Button* makeIconButton(const std::string& iconName, const std::string& tooltip) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* image = makeSymbolicImage(iconName);
  image->show();
  button->add(*image);
  button->get_style_context()->add_class("icon");
  // An icon button is a ghost button with the extra "icon" class.
  setButtonStyle(*button, ButtonStyle::ghost);
  setTooltipAndName(*button, tooltip);
  return button;
}

void setButtonText(Gtk::Button& button, const std::string& text) {
  // A label child comes from a plain text button, no child leaves GTK to make the label, and a box
  // is the icon-and-text layout, where every label in the box gets the text. An icon-only button
  // changes only its name.
  if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
    label->set_text(text);
  } else if (!button.get_child()) {
    button.set_label(text);
  } else if (auto* box = dynamic_cast<Gtk::Box*>(button.get_child())) {
    for (auto* child : box->get_children()) {
      if (auto* l = dynamic_cast<Gtk::Label*>(child)) l->set_text(text);
    }
  }
  setAccessibleName(button, text);
}

void setTooltipAndName(Gtk::Widget& widget, const std::string& tooltip) {
  widget.set_tooltip_text(tooltip);
  setAccessibleName(widget, tooltip);
}

}  // namespace vidaroradi::app
