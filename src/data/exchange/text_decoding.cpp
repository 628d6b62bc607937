#include "data/exchange/text_decoding.h"

#include <glib.h>

#include <memory>

#include "data/exchange/import_error.h"

namespace vidaroradi::data {

std::string decodeListText(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    return std::string(bytes);
  }
  gsize written = 0;
  GError* error = nullptr;
  std::unique_ptr<gchar, decltype(&g_free)> converted(
      g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", "WINDOWS-1252", nullptr,
                &written, &error),
      &g_free);
  if (!converted) {
    g_clear_error(&error);
    throw ImportError(ImportProblem::unreadable, "The text is neither UTF-8 nor Windows-1252");
  }
  return std::string(converted.get(), written);
}

}  // namespace vidaroradi::data
