#pragma once

// The text catalogue of the program's one locale, for every view of the frame and the screens.

#include "l10n/app_localizations.h"

namespace vidaroradi::app {

// The German catalogue; the program's locale is fixed.
const l10n::AppLocalizations& appTexts();

}  // namespace vidaroradi::app
