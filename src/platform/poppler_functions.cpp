/*
 * Loads poppler-glib and the five functions that printing needs, on the first call only.
 */
#include "platform/poppler_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::platform {

const PopplerFunctions& popplerFunctions() {
  // A static whose initializer throws stays uninitialized, so the next call tries the load again.
  static const data::OnDemandLibrary library("libpoppler-glib.so.8");
  static const PopplerFunctions functions{
      library.function<decltype(&poppler_document_new_from_bytes)>("poppler_document_new_from_bytes"),
      library.function<decltype(&poppler_document_get_n_pages)>("poppler_document_get_n_pages"),
      library.function<decltype(&poppler_document_get_page)>("poppler_document_get_page"),
      library.function<decltype(&poppler_page_get_size)>("poppler_page_get_size"),
      library.function<decltype(&poppler_page_render_for_printing)>("poppler_page_render_for_printing"),
  };
  return functions;
}

}  // namespace vidaroradi::platform
