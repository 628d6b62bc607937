#include "ui/support/accessibility_bus.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace vidaroradi::testing::ui {
namespace {

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

void stop(GPid& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
  pid = 0;
}

// The first line the process writes on the pipe (the bus address), without its newline.
std::string firstLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

GDBusConnection* connectTo(const std::string& address) {
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_clear_error(&error);
  return connection;
}

// The reply of one method call, or null.
GVariant* call(GDBusConnection* connection, const char* destination, const char* path,
               const char* interface, const char* method, GVariant* arguments,
               const GVariantType* replyType) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(connection, destination, path, interface, method, arguments,
                                  replyType, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  g_clear_error(&error);
  return reply;
}

// The accessibility bus's address, once its launcher has its name on the session bus (asked
// only then: a call to the name before would have the session bus start a launcher itself).
std::string accessibilityBusAddress(const std::string& sessionBus) {
  GDBusConnection* connection = connectTo(sessionBus);
  if (!connection) return "";
  gboolean owned = FALSE;
  if (GVariant* reply = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "NameHasOwner",
                             g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"))) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  std::string address;
  if (!owned) {
    g_object_unref(connection);
    return address;
  }
  if (GVariant* reply = call(connection, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                             "GetAddress", nullptr, G_VARIANT_TYPE("(s)"))) {
    const char* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
    address = text;
    g_variant_unref(reply);
  }
  g_object_unref(connection);
  return address;
}

}  // namespace

AccessibilityBus::AccessibilityBus() {
  const char* busArgs[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
  int out = -1;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(busArgs), nullptr,
                                GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                nullptr, &sessionBus_, nullptr, &out, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("Cannot start a session bus: " + message);
  }
  const std::string address = firstLine(out);
  close(out);
  if (address.empty()) {
    stop(sessionBus_);
    throw std::runtime_error("The session bus gave no address");
  }
  g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
  // The bridge finds the accessibility bus through the session bus, not a variable.
  g_unsetenv("AT_SPI_BUS_ADDRESS");

  // The launcher's socket goes into the runtime directory: one of this test's own, so that
  // tests side by side do not share one accessibility bus.
  gchar** environment = g_environ_setenv(g_get_environ(), "XDG_RUNTIME_DIR",
                                         runtimeDir_.path().c_str(), TRUE);
  const char* launcherArgs[] = {kBusLauncher, "--launch-immediately", nullptr};
  const bool launched =
      g_spawn_async(nullptr, const_cast<char**>(launcherArgs), environment,
                    G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &launcher_, &error);
  g_strfreev(environment);
  if (!launched) {
    std::string message = error->message;
    g_error_free(error);
    stop(sessionBus_);
    throw std::runtime_error(std::string("Cannot start ") + kBusLauncher + ": " + message);
  }
  std::string accessibility;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((accessibility = accessibilityBusAddress(address)).empty()) {
    if (std::chrono::steady_clock::now() > until) {
      stop(launcher_);
      stop(sessionBus_);
      throw std::runtime_error("The accessibility bus did not come up");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // A screen reader's (or a desktop shell's) interest in the events: only then does the
  // bridge report the changes of the widget tree, and ask the widgets about them.
  listener_ = connectTo(accessibility);
  if (!listener_) {
    stop(launcher_);
    stop(sessionBus_);
    throw std::runtime_error("Cannot join the accessibility bus");
  }
  for (const char* event : {"object:", "window:", "focus:"}) {
    GVariant* reply = call(listener_, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                           "org.a11y.atspi.Registry", "RegisterEvent",
                           g_variant_new("(s@ass)", event,
                                         g_variant_new_strv(nullptr, 0), ""),
                           nullptr);
    if (!reply) {
      g_object_unref(listener_);
      stop(launcher_);
      stop(sessionBus_);
      throw std::runtime_error(std::string("Cannot listen to ") + event);
    }
    g_variant_unref(reply);
  }
}

AccessibilityBus::~AccessibilityBus() {
  if (listener_) {
    g_dbus_connection_close_sync(listener_, nullptr, nullptr);
    g_object_unref(listener_);
  }
  stop(launcher_);
  stop(sessionBus_);
}

}  // namespace vidaroradi::testing::ui
