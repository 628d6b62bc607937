#pragma once

// The frame's German texts, in one place until they join the text catalogue.

#include <string>

namespace vidaroradi::app::texts {

inline constexpr const char* appTitle = "Vidaroradi";
inline constexpr const char* cancel = "Abbrechen";
inline constexpr const char* enterAName = "Bitte einen Namen eingeben.";
inline constexpr const char* pageNotFound = "Seite nicht gefunden";
inline constexpr const char* pageCannotBeShown = "Diese Seite kann nicht angezeigt werden.";

// "Fehler: " {message}
inline std::string errorMessage(const std::string& message) { return "Fehler: " + message; }

}  // namespace vidaroradi::app::texts
