#include "app/german_locale.h"

#include <clocale>

#include <glib.h>

namespace vidaroradi::app {

std::optional<std::string> useGermanForToolkitTexts() {
  // Translations are looked up through LANGUAGE before LC_MESSAGES; a system set to another
  // language often names it there.
  g_setenv("LANGUAGE", "de", TRUE);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8",
                           "de_LU.UTF-8", "de_BE.UTF-8"}) {
    if (!std::setlocale(LC_MESSAGES, name)) continue;
    std::setlocale(LC_TIME, name);
    // Month names arrive in the locale's encoding: it must be UTF-8 like LC_TIME's.
    std::setlocale(LC_CTYPE, name);
    return std::string(name);
  }
  return std::nullopt;
}

}  // namespace vidaroradi::app
