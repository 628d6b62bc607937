/*
 * Hands out the one shared LessonTexts, built on the first call.
 */
#include "l10n/lesson_texts.h"

namespace vidaroradi::l10n {

const LessonTexts& lessonTexts() {
  static const LessonTexts texts;
  return texts;
}

}  // namespace vidaroradi::l10n
