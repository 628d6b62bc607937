/*
 * Serves canned replies keyed by request path through libsoup on a loopback port the system picks,
 * counting every request. handle answers at once. For a reply with a header delay, it pauses the
 * message, keeps a reference to it in pending_ and schedules release on the GLib main loop;
 * release fills in the reply and unpauses the message. The destructor removes timers that have not
 * fired and drops the held messages before disconnecting the server.
 */
#include "data/updates/local_http_server.h"

#include <algorithm>
#include <stdexcept>

namespace vidaroradi::data::testing {

// The handler is registered with a null path, so every request reaches handle, with this as its
// user data. Port 0 lets the system choose a free port.
LocalHttpServer::LocalHttpServer() : server_(soup_server_new(nullptr, nullptr)) {
  soup_server_add_handler(server_, nullptr, &LocalHttpServer::handle, this, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("Test server cannot listen: " + message);
  }
  // The chosen port is read back from the first listening URI; the list and its URIs are freed
  // here.
  GSList* uris = soup_server_get_uris(server_);
  port_ = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LocalHttpServer::~LocalHttpServer() {
  // A Pending whose timer has fired has source 0, so there is nothing to remove, but its message
  // reference is still dropped.
  for (auto& pending : pending_) {
    if (pending->source) g_source_remove(pending->source);
    g_object_unref(pending->message);
  }
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string LocalHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void LocalHttpServer::respond(SoupServerMessage* message, const Reply& reply) {
  if (reply.stallBody) {
    // Chunked and never completed: the client gets the headers and a first piece, then waits.
    soup_server_message_set_status(message, reply.status, nullptr);
    soup_message_headers_set_encoding(soup_server_message_get_response_headers(message),
                                      SOUP_ENCODING_CHUNKED);
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                             reply.body.data(), reply.body.size());
    return;
  }
  soup_server_message_set_status(message, reply.status, nullptr);
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, reply.body.data(),
                                   reply.body.size());
}

void LocalHttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                             gpointer data) {
  auto* self = static_cast<LocalHttpServer*>(data);
  ++self->requests_;
  auto it = self->replies_.find(path);
  // A path with no reply set gets an empty 404.
  Reply reply = it != self->replies_.end() ? it->second : Reply{404, "", {}, false};
  if (reply.headerDelay.count() == 0) {
    respond(message, reply);
    return;
  }
  // Pausing keeps libsoup from sending the still empty response when handle returns. The extra
  // reference keeps the message alive until release has run and the destructor drops it.
  soup_server_message_pause(message);
  auto pending = std::make_unique<Pending>(Pending{self, SOUP_SERVER_MESSAGE(g_object_ref(message)), reply});
  pending->source = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(reply.headerDelay.count()),
                                       &LocalHttpServer::release, pending.get(), nullptr);
  self->pending_.push_back(std::move(pending));
}

gboolean LocalHttpServer::release(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Cleared first, because returning G_SOURCE_REMOVE ends the source and the destructor must not
  // remove it again.
  pending->source = 0;
  respond(pending->message, pending->reply);
  soup_server_message_unpause(pending->message);
  return G_SOURCE_REMOVE;
}

}  // namespace vidaroradi::data::testing
