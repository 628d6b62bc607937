#pragma once

// Controls are found by their accessible name, by assistive technology and by the UI tests
// alike: it equals the visible text, or the tooltip of a control that shows only an icon
// (GTK would otherwise name an icon button after its icon). Labels are named by their text
// by GTK itself. Make buttons through these helpers so the rule holds everywhere.

#include <gtkmm/button.h>

#include <string>

namespace vidaroradi::app {

enum class ButtonStyle { primary, outline, ghost, destructive };

void setAccessibleName(Gtk::Widget& widget, const std::string& name);

// Sets the style class of a button ("primary", "outline", "ghost", "destructive"), replacing
// an earlier one; small buttons are 28 instead of 34 pixels high.
void setButtonStyle(Gtk::Button& button, ButtonStyle style, bool small = false);

// A managed text button whose accessible name is its text.
Gtk::Button* makeButton(const std::string& text, ButtonStyle style = ButtonStyle::outline,
                        bool small = false);
// A managed text button with an icon before the text.
Gtk::Button* makeButton(const std::string& text, const std::string& iconName, ButtonStyle style,
                        bool small = false);
// A managed icon-only ghost button named after its tooltip.
Gtk::Button* makeIconButton(const std::string& iconName, const std::string& tooltip);

// Changes a text button's text and accessible name together.
void setButtonText(Gtk::Button& button, const std::string& text);
// Changes a widget's tooltip, and its accessible name with it.
void setTooltipAndName(Gtk::Widget& widget, const std::string& tooltip);

}  // namespace vidaroradi::app
