/*
 * Opens an address with GTK's default handler and no parent window, and throws the GLib error
 * message when GTK cannot open it.
 */
#include "platform/gtk_url_opener.h"

#include <gtk/gtk.h>

#include <stdexcept>

namespace vidaroradi::platform {

Task<void> BrowserUrlOpener::open(std::string url) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(nullptr, url.c_str(), GDK_CURRENT_TIME, &error)) {
    std::string message = error ? error->message : "Cannot open the address";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  co_return;
}

}  // namespace vidaroradi::platform
