#pragma once

#include <librsvg/rsvg.h>

namespace vidaroradi::app {

// The SVG renderer's functions that the student avatars call, loaded with the library when
// the first avatar is drawn (see data::OnDemandLibrary).
struct RsvgFunctions {
  decltype(&rsvg_handle_new_from_data) handleNewFromData;
  decltype(&rsvg_handle_render_document) handleRenderDocument;
};

// Throws std::runtime_error when the library cannot be loaded; a later call tries again.
const RsvgFunctions& rsvgFunctions();

}  // namespace vidaroradi::app
