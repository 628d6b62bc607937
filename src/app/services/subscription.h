#pragma once

#include "data/async/observable.h"

namespace vidaroradi::app {

using vidaroradi::Subscription;

}  // namespace vidaroradi::app
