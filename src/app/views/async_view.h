#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <functional>
#include <memory>

#include "app/services/async_value.h"
#include "app/app_texts.h"
#include "app/views/error_text.h"

namespace vidaroradi::app {

// The parts every AsyncView shows the same way.
class AsyncViewBase : public Gtk::Box {
 public:
  AsyncViewBase();
  ~AsyncViewBase() override;

 protected:
  void showLoading();
  void showError(const std::string& message);
  void showContent(std::unique_ptr<Gtk::Widget> content);

 private:
  void clear();
  std::unique_ptr<Gtk::Widget> current_;
  sigc::connection pulse_;
};

// Shows an asynchronous value: the view built from its data; centred "Fehler: " and the
// message for an error; a centred progress bar 160 pixels wide while loading (also while
// reloading with earlier data).
template <class T>
class AsyncView : public AsyncViewBase {
 public:
  using Build = std::function<std::unique_ptr<Gtk::Widget>(const T&)>;

  explicit AsyncView(Build build) : build_(std::move(build)) { showLoading(); }

  void set(const AsyncValue<T>& value) {
    if (value.isData()) showContent(build_(*value.value()));
    else if (value.hasError()) showError(value.errorMessage());
    else showLoading();
  }

 private:
  Build build_;
};

}  // namespace vidaroradi::app
