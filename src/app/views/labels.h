#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <memory>
#include <string>

namespace vidaroradi::app {

// A managed, left-aligned label, optionally with a style class ("muted", "card-title", …).
Gtk::Label* makeLabel(const std::string& text, const char* styleClass = nullptr);

// A page holding only the text, centred (e.g. for an item that no longer exists).
std::unique_ptr<Gtk::Widget> centredMessage(const std::string& text);

}  // namespace vidaroradi::app
