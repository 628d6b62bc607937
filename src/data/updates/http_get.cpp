/*
 * Performs one HTTP GET through the loaded libsoup functions, as a coroutine on the GLib main
 * loop. httpGet sends the message, waits for the response headers and checks the status, then
 * reads the body in chunks until it gets an empty one. Three Deadline timers share one
 * GCancellable, and the one that fires cancels the pending GIO operation. The catch blocks then
 * ask each deadline whether it expired, and turn the cancellation into an HttpTimeoutError.
 * Session, ObjectPtr and StreamPtr release the client, message and stream when the coroutine frame
 * ends, on success or failure.
 */
#include "data/updates/http_get.h"

#include <memory>

#include "data/updates/soup_functions.h"

namespace vidaroradi::data {

namespace {

// Deleter for GObject references; it skips a null pointer, so an empty ObjectPtr needs no check.
struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

using StreamPtr = std::shared_ptr<GInputStream>;

// Consumes error: its message is copied and then the error is freed. A null error gives a generic
// message.
std::exception_ptr takeError(GError* error) {
  std::string message = error ? error->message : "Unknown network error";
  g_clear_error(&error);
  return std::make_exception_ptr(std::runtime_error(message));
}

// Cancels the request when it fires: GIO then finishes the pending operation with
// G_IO_ERROR_CANCELLED, and expired() tells that a time-out was the cause.
class Deadline {
 public:
  // The timeout source holds this pointer, which is why copying is deleted and the destructor
  // removes the source.
  Deadline(std::chrono::milliseconds after, GCancellable* cancellable) : cancellable_(cancellable) {
    id_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(after.count()), &Deadline::fire,
                             this, nullptr);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  ~Deadline() { disarm(); }

  void disarm() {
    if (id_ != 0) g_source_remove(id_);
    id_ = 0;
  }
  bool expired() const { return expired_; }

 private:
  static gboolean fire(gpointer data) {
    auto* self = static_cast<Deadline*>(data);
    // id_ is cleared before G_SOURCE_REMOVE is returned, so a later disarm does not try to remove
    // a source GLib has already dropped.
    self->id_ = 0;
    self->expired_ = true;
    g_cancellable_cancel(self->cancellable_);
    return G_SOURCE_REMOVE;
  }

  GCancellable* cancellable_;
  guint id_ = 0;
  bool expired_ = false;
};

// The HTTP client of one request; closed forcibly when the request ends, however it ends.
class Session {
 public:
  Session() : session_(soupFunctions().sessionNew()) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    // Aborting first cancels any request still in flight before the session reference is dropped.
    soupFunctions().sessionAbort(session_);
    g_object_unref(session_);
  }
  SoupSession* get() const { return session_; }

 private:
  SoupSession* session_;
};

// Disarms the connect deadline once the connection stands (or the message is done).
class ConnectWatch {
 public:
  ConnectWatch(SoupMessage* message, Deadline& connect) : message_(message) {
    // The handler receives the Deadline, not the watch. Disconnecting in the destructor keeps the
    // signal from reaching it after the scope ends.
    id_ = g_signal_connect(message, "network-event", G_CALLBACK(&ConnectWatch::onEvent), &connect);
  }
  ConnectWatch(const ConnectWatch&) = delete;
  ConnectWatch& operator=(const ConnectWatch&) = delete;
  ~ConnectWatch() { g_signal_handler_disconnect(message_, id_); }

 private:
  static void onEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer data) {
    // G_SOCKET_CLIENT_COMPLETE marks the connection as established; from then on only the response
    // deadline limits the wait.
    if (event == G_SOCKET_CLIENT_COMPLETE) static_cast<Deadline*>(data)->disarm();
  }
  SoupMessage* message_;
  gulong id_;
};

Task<StreamPtr> send(SoupSession* session, SoupMessage* message, GCancellable* cancellable) {
  TaskSource<StreamPtr> source;
  soupFunctions().sessionSendAsync(
      session, message, G_PRIORITY_DEFAULT, cancellable,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        // Takes ownership of the heap copy passed as user data and deletes it once a value or
        // exception is set.
        std::unique_ptr<TaskSource<StreamPtr>> target(static_cast<TaskSource<StreamPtr>*>(data));
        GError* error = nullptr;
        // The source object is the session the request was sent with.
        GInputStream* stream = soupFunctions().sessionSendFinish(
            reinterpret_cast<SoupSession*>(object), result, &error);
        // StreamPtr takes over the stream reference from sessionSendFinish and releases it with
        // g_object_unref when the last copy goes.
        if (stream) target->setValue(StreamPtr(stream, &g_object_unref));
        else target->setException(takeError(error));
      },
      new TaskSource<StreamPtr>(source));  // owned by the callback
  return source.task();
}

// The next piece of the body; empty at its end.
Task<std::string> read(GInputStream* stream, gsize count, GCancellable* cancellable) {
  TaskSource<std::string> source;
  g_input_stream_read_bytes_async(
      stream, count, G_PRIORITY_DEFAULT, cancellable,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        std::unique_ptr<TaskSource<std::string>> target(static_cast<TaskSource<std::string>*>(data));
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(object), result, &error);
        if (!bytes) {
          target->setException(takeError(error));
          return;
        }
        gsize size = 0;
        auto* start = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // For empty bytes the data pointer may be null. The string is then built from "" with size
        // 0, which the loop treats as the end of the body.
        std::string chunk(start ? start : "", size);
        g_bytes_unref(bytes);
        target->setValue(std::move(chunk));
      },
      new TaskSource<std::string>(source));  // owned by the callback
  return source.task();
}

}  // namespace

Task<std::string> httpGet(std::string uri, HttpTimeouts timeouts) {
  ObjectPtr<GCancellable> cancellable(g_cancellable_new());
  Deadline connect(timeouts.connect, cancellable.get());
  Deadline response(timeouts.response, cancellable.get());
  Session session;
  ObjectPtr<SoupMessage> message(soupFunctions().messageNew("GET", uri.c_str()));
  // messageNew gives null for an address it cannot parse.
  if (!message) throw std::runtime_error("Not an HTTP address: " + uri);

  StreamPtr stream;
  {
    // The watch is scoped to the send, so its signal handler is gone before the message is used
    // further.
    ConnectWatch watch(message.get(), connect);
    try {
      stream = co_await send(session.get(), message.get(), cancellable.get());
    } catch (...) {
      // The connect deadline is asked first: with the defaults (15 s against 30 s), a connection
      // that never stood is reported as a connect time-out.
      if (connect.expired()) throw HttpTimeoutError("Timed out connecting to " + uri);
      if (response.expired()) throw HttpTimeoutError("Timed out waiting for the response of " + uri);
      throw;
    }
  }
  // Both deadlines are disarmed once the headers have arrived, so neither can cancel the body
  // reads that share the cancellable.
  connect.disarm();
  response.disarm();

  auto status = soupFunctions().messageGetStatus(message.get());
  if (status != SOUP_STATUS_OK) throw HttpStatusError(static_cast<unsigned>(status));

  // One deadline covers the whole body, not each chunk, so a server that sends slowly but steadily
  // still times out after 30 s by default.
  Deadline bodyDeadline(timeouts.body, cancellable.get());
  std::string body;
  for (;;) {
    std::string chunk;
    try {
      chunk = co_await read(stream.get(), 16 * 1024, cancellable.get());
    } catch (...) {
      if (bodyDeadline.expired()) throw HttpTimeoutError("Timed out reading the body of " + uri);
      throw;
    }
    if (chunk.empty()) break;
    body += chunk;
    // The size is checked after appending, so the body may pass the limit by up to one 16 KiB
    // chunk before the error is thrown.
    if (body.size() > maxHttpBodySize) throw std::runtime_error("Response too large: " + uri);
  }
  co_return body;
}

}  // namespace vidaroradi::data
