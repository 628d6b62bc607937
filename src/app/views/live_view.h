#pragma once

// Shows a live value like AsyncView, but builds its content only for the first data: later
// data is handed to the content's update(), so what the user is doing in it survives (the
// focused control, typed text, the scroll position, a chosen tab). A reload keeps the content
// on screen; an error or a first load replaces it.
//
// make() may answer with a widget that is not a Content (a "no longer exists" text): that
// one is made anew for the next data. A Content whose update() answers false cannot show the
// new value (the row it shows went away) and is made anew as well.

#include <functional>
#include <memory>
#include <type_traits>

#include "app/views/async_view.h"

namespace vidaroradi::app {

template <class T, class Content>
class LiveView : public AsyncViewBase {
 public:
  using Make = std::function<std::unique_ptr<Gtk::Widget>(const T&)>;

  explicit LiveView(Make make) : make_(std::move(make)) { showLoading(); }

  void set(const AsyncValue<T>& value) {
    if (!value.isData()) {
      if (content_ && value.value() && value.isLoading()) return;
      content_ = nullptr;
      if (value.hasError()) showError(value.errorMessage());
      else showLoading();
      return;
    }
    if (content_ && updated(*value.value())) return;
    auto widget = make_(*value.value());
    content_ = dynamic_cast<Content*>(widget.get());
    showContent(std::move(widget));
  }

  Content* content() const { return content_; }

 private:
  bool updated(const T& value) {
    if constexpr (std::is_same_v<decltype(content_->update(value)), bool>) {
      return content_->update(value);
    } else {
      content_->update(value);
      return true;
    }
  }

  Make make_;
  Content* content_ = nullptr;
};

}  // namespace vidaroradi::app
