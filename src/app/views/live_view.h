#pragma once

// Shows a live value like AsyncView, but builds its content only for the first data: later
// data is handed to the content's update(), so what the user is doing in it survives. A
// reload keeps the content on screen; an error or a first load replaces it.

#include <functional>
#include <memory>

#include "app/views/async_view.h"

namespace vidaroradi::app {

template <class T, class Content>
class LiveView : public AsyncViewBase {
 public:
  using Make = std::function<std::unique_ptr<Content>(const T&)>;

  explicit LiveView(Make make) : make_(std::move(make)) { showLoading(); }

  void set(const AsyncValue<T>& value) {
    if (!value.isData()) {
      if (content_ && value.value() && value.isLoading()) return;
      content_ = nullptr;
      if (value.hasError()) showError(value.errorMessage());
      else showLoading();
      return;
    }
    if (content_) {
      content_->update(*value.value());
      return;
    }
    auto content = make_(*value.value());
    content_ = content.get();
    showContent(std::move(content));
  }

  Content* content() const { return content_; }

 private:
  Make make_;
  Content* content_ = nullptr;
};

}  // namespace vidaroradi::app
