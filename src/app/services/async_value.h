#pragma once

#include "data/async/async_value.h"

namespace vidaroradi::app {

using vidaroradi::AsyncValue;

}  // namespace vidaroradi::app
