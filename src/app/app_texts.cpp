/*
 * Looks up the German catalogue on first call and keeps that reference.
 */
#include "app/app_texts.h"

namespace vidaroradi::app {

const l10n::AppLocalizations& appTexts() {
  static const l10n::AppLocalizations& texts = l10n::lookupAppLocalizations("de");
  return texts;
}

}  // namespace vidaroradi::app
