#pragma once

// A notebook page whose content is made the first time the page is shown: a page the teacher
// never opens costs nothing, and opening the notebook costs only the page in front.

#include <gtkmm/box.h>

#include <functional>
#include <memory>

namespace vidaroradi::app {

class LazyPage : public Gtk::Box {
 public:
  using Make = std::function<std::unique_ptr<Gtk::Widget>()>;

  explicit LazyPage(Make make);
  ~LazyPage() override;

  // Makes the content unless it is there already.
  void build();
  // Null until the page has been shown once.
  Gtk::Widget* content() const { return content_.get(); }

 private:
  Make make_;
  std::unique_ptr<Gtk::Widget> content_;
};

}  // namespace vidaroradi::app
