#pragma once

#include <libsoup/soup.h>

namespace vidaroradi::data {

// The HTTP client's functions that the update check calls, loaded with the library on the
// first request (see OnDemandLibrary).
struct SoupFunctions {
  decltype(&soup_session_new) sessionNew;
  decltype(&soup_session_abort) sessionAbort;
  decltype(&soup_session_send_async) sessionSendAsync;
  decltype(&soup_session_send_finish) sessionSendFinish;
  decltype(&soup_message_new) messageNew;
  decltype(&soup_message_get_status) messageGetStatus;
};

// Throws std::runtime_error when the library cannot be loaded; a later call tries again.
const SoupFunctions& soupFunctions();

}  // namespace vidaroradi::data
