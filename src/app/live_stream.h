#pragma once

// A repository's live query as the stream a live service listens to: the query's current
// value first (when it has one), then every later value or failure.

#include <memory>

#include "app/services/stream.h"
#include "data/database/live_query.h"

namespace vidaroradi::app {

template <class T>
Stream<T> streamOf(std::shared_ptr<data::LiveQuery<T>> query) {
  return Stream<T>([query](typename Stream<T>::OnData onData,
                           typename Stream<T>::OnError onError) {
    auto deliver = [onData, onError](const vidaroradi::AsyncValue<T>& value) {
      if (value.isData()) onData(*value.value());
      else if (value.hasError()) onError(value.error());
    };
    deliver(query->current());
    auto inner = std::make_shared<vidaroradi::Subscription>(query->subscribe(deliver));
    // The query lives as long as someone listens.
    return Subscription([query, inner] { inner->reset(); });
  });
}

}  // namespace vidaroradi::app
