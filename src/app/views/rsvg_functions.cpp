/*
 * Loads the SVG library once, on first call, and resolves its two functions.
 */
#include "app/views/rsvg_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::app {

const RsvgFunctions& rsvgFunctions() {
  // If construction throws, these statics stay uninitialised and the next call retries.
  static const data::OnDemandLibrary library("librsvg-2.so.2");
  static const RsvgFunctions functions{
      library.function<decltype(&rsvg_handle_new_from_data)>("rsvg_handle_new_from_data"),
      library.function<decltype(&rsvg_handle_render_document)>("rsvg_handle_render_document"),
  };
  return functions;
}

}  // namespace vidaroradi::app
