/*
 * Creates a uniquely named directory through GLib when a TempDir is built, and deletes it with all
 * its content when the object is destroyed.
 */
#include "support/temp_dir.h"

#include <glib.h>

#include <stdexcept>
#include <system_error>

namespace vidaroradi::testing {

TempDir::TempDir() {
  GError* error = nullptr;
  char* made = g_dir_make_tmp("vidaroradi-test-XXXXXX", &error);
  if (!made) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("Cannot create a temporary directory: " + message);
  }
  path_ = made;
  g_free(made);
}

TempDir::~TempDir() {
  // Removal errors land here rather than as exceptions, which a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vidaroradi::testing
