/*
 * Finds the per-user data directory from the environment and names the dated folders that hold
 * data set aside. The base is $XDG_DATA_HOME when it is absolute; otherwise it is ~/.local/share,
 * with the home directory taken from $HOME or, failing that, from the password entry of the real
 * user id. replacedDir turns a time into a local-time folder name through GLib.
 */
#include "data/storage/app_paths.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vidaroradi::data {

namespace {

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // sysconf gives -1 when the system sets no limit, and 16384 bytes are used instead.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // Succeeds only when the call returns 0 and an entry with a directory was found; an unknown user
  // id ends in the throw below.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  throw std::runtime_error("Cannot find the home directory");
}

}  // namespace

AppPaths AppPaths::fromEnvironment() {
  // Read on every call rather than through GLib's per-process cache, so the directory always
  // follows the environment the caller sees. A relative value is invalid and ignored.
  std::filesystem::path base;
  if (const char* dataHome = std::getenv("XDG_DATA_HOME");
      dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    base = homeDirectory() / ".local" / "share";
  }
  // For example, with no XDG_DATA_HOME and HOME=/home/a, the root is
  // /home/a/.local/share/de.vidaroradi.Vidaroradi.
  return AppPaths{base / std::string(applicationId)};
}

Task<AppPaths> AppPaths::resolve() { return readyTask(fromEnvironment()); }

std::filesystem::path AppPaths::replacedDir(domain::DateTime time) const {
  // The unique_ptr deleters free the GLib objects on every way out, the throw included.
  std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> local(
      g_date_time_new_from_unix_local(time.seconds()), g_date_time_unref);
  if (!local) throw std::invalid_argument("Time out of range");
  std::unique_ptr<gchar, decltype(&g_free)> name(
      g_date_time_format(local.get(), "%Y-%m-%dT%H-%M-%S"), g_free);
  return root / "replaced" / std::string(name.get());
}

}  // namespace vidaroradi::data
