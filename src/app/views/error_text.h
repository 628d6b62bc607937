#pragma once

#include <gtkmm/label.h>

#include <string>

namespace vidaroradi::app {

// A failure's text in the small destructive style; also the inline error line of dialogs.
class ErrorText : public Gtk::Label {
 public:
  explicit ErrorText(const std::string& text = {});
};

}  // namespace vidaroradi::app
