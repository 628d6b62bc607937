/*
 * Runs a command synchronously through GLib, with the caller's NAME=value entries laid over a copy
 * of this process's environment. It returns the exit status together with standard output followed
 * by standard error.
 */
#include "package/command.h"

#include <glib.h>
#include <sys/wait.h>

#include <stdexcept>

namespace vidaroradi::testing::package {
namespace {

// The pointers refer into strings, so that vector must outlive the result. The trailing nullptr
// ends the argv list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

CommandResult run(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment) {
  // argv is copied because pointers needs mutable strings.
  std::vector<std::string> args = argv;
  gchar** env = g_get_environ();
  for (const auto& entry : environment) {
    const auto equals = entry.find('=');
    env = g_environ_setenv(env, entry.substr(0, equals).c_str(),
                           entry.substr(equals + 1).c_str(), TRUE);
  }
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, pointers(args).data(), env, G_SPAWN_SEARCH_PATH,
                                    nullptr, nullptr, &out, &err, &status, &error);
  g_strfreev(env);
  if (!spawned) {
    // The message is copied before g_error_free releases it.
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("Cannot run " + argv.front() + ": " + message);
  }
  // A command killed by a signal counts as failed.
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                       std::string(out ? out : "") + (err ? err : "")};
  g_free(out);
  g_free(err);
  return result;
}

}  // namespace vidaroradi::testing::package
