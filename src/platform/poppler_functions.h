#pragma once

#include <poppler.h>

namespace vidaroradi::platform {

// The PDF renderer's functions that printing calls, loaded with the library on the first
// print (see data::OnDemandLibrary).
struct PopplerFunctions {
  decltype(&poppler_document_new_from_bytes) documentNewFromBytes;
  decltype(&poppler_document_get_n_pages) documentGetNPages;
  decltype(&poppler_document_get_page) documentGetPage;
  decltype(&poppler_page_get_size) pageGetSize;
  decltype(&poppler_page_render_for_printing) pageRenderForPrinting;
};

// Throws std::runtime_error when the library cannot be loaded; a later call tries again.
const PopplerFunctions& popplerFunctions();

}  // namespace vidaroradi::platform
