#pragma once

// One HTTP GET on the GLib main loop, with time-outs, for the update check.

#include <chrono>
#include <stdexcept>
#include <string>

#include "data/async/task.h"

namespace vidaroradi::data {

struct HttpTimeouts {
  std::chrono::milliseconds connect{15'000};   // from sending until the connection stands
  std::chrono::milliseconds response{30'000};  // from sending until the response headers
  std::chrono::milliseconds body{30'000};      // from the headers until the end of the body
};

// The server answered with a status other than 200. what() is "HTTP " and the status code.
class HttpStatusError : public std::runtime_error {
 public:
  explicit HttpStatusError(unsigned status)
      : std::runtime_error("HTTP " + std::to_string(status)), status_(status) {}
  unsigned status() const { return status_; }

 private:
  unsigned status_;
};

class HttpTimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest body httpGet accepts; the manifest is a few hundred bytes, and a server that
// sends more must not fill the memory.
inline constexpr std::size_t maxHttpBodySize = 1024 * 1024;

// GETs the address and delivers the body's bytes (the caller decodes them). Fails with
// HttpStatusError, HttpTimeoutError, or std::runtime_error for network problems and bodies
// over maxHttpBodySize. Runs on the UI thread's main loop; the client is closed at the end,
// also on failure.
Task<std::string> httpGet(std::string uri, HttpTimeouts timeouts = {});

}  // namespace vidaroradi::data
