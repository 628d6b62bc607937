#pragma once

// A real HTTP server on 127.0.0.1 inside the test process, on a free port chosen by the
// system. It runs on the same GLib main loop as the client, so waitFor drives both.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libsoup/soup.h>

namespace vidaroradi::data::testing {

class LocalHttpServer {
 public:
  struct Reply {
    unsigned status = 200;
    std::string body;
    std::chrono::milliseconds headerDelay{0};  // hold the whole response back this long
    bool stallBody = false;                     // send the headers and a first chunk, then nothing
  };

  LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer();

  void serve(const std::string& path, Reply reply) { replies_[path] = std::move(reply); }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>/"
  std::string url(const std::string& path) const { return baseUrl() + path.substr(1); }
  int requestCount() const { return requests_; }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
  static void respond(SoupServerMessage* message, const Reply& reply);
  static gboolean release(gpointer pending);

  struct Pending {
    LocalHttpServer* server;
    SoupServerMessage* message;
    Reply reply;
    guint source = 0;
  };

  SoupServer* server_;
  unsigned port_ = 0;
  int requests_ = 0;
  std::map<std::string, Reply> replies_;
  std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace vidaroradi::data::testing
