/*
 * Loads libsoup on the first call and resolves the six functions the update check needs into one
 * SoupFunctions table. Both are function-local statics: if loading throws, initialization is not
 * completed and the next call tries again.
 */
#include "data/updates/soup_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::data {

const SoupFunctions& soupFunctions() {
  static const OnDemandLibrary library("libsoup-3.0.so.0");
  static const SoupFunctions functions{
      library.function<decltype(&soup_session_new)>("soup_session_new"),
      library.function<decltype(&soup_session_abort)>("soup_session_abort"),
      library.function<decltype(&soup_session_send_async)>("soup_session_send_async"),
      library.function<decltype(&soup_session_send_finish)>("soup_session_send_finish"),
      library.function<decltype(&soup_message_new)>("soup_message_new"),
      library.function<decltype(&soup_message_get_status)>("soup_message_get_status"),
  };
  return functions;
}

}  // namespace vidaroradi::data
