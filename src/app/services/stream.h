#pragma once

// A source of events over time (a live query that re-emits when its tables change). Listening
// returns a Subscription; the stream stops delivering when that is destroyed.

#include <exception>
#include <functional>
#include <utility>

#include "app/services/subscription.h"

namespace vidaroradi::app {

template <class T>
class Stream {
 public:
  using OnData = std::function<void(T)>;
  using OnError = std::function<void(std::exception_ptr)>;
  using Listen = std::function<Subscription(OnData, OnError)>;

  explicit Stream(Listen listen) : listen_(std::move(listen)) {}

  Subscription listen(OnData onData, OnError onError) const {
    return listen_(std::move(onData), std::move(onError));
  }

 private:
  Listen listen_;
};

}  // namespace vidaroradi::app
