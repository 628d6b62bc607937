#pragma once

// A name that works like a link: a flat button holding a label, cut with an ellipsis, with
// the hand pointer over it. Its accessible name is its text.

#include <gtkmm/button.h>

#include <functional>
#include <string>

namespace vidaroradi::features {

// `underlined`: drawn as a link (active students); otherwise plain in the muted colour.
Gtk::Button* makeNameLink(const std::string& text, bool underlined, std::function<void()> onClick);
// Changes a name link made above: its text (and accessible name) and its look.
void setNameLink(Gtk::Button& button, const std::string& text, bool underlined);

// Shows the hand pointer while the mouse is over the button.
void showHandPointer(Gtk::Button& button);

}  // namespace vidaroradi::features
