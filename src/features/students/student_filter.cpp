/*
 * Matches a student's name against a typed filter word by word after folding both into the same
 * form, and provides the search entry that feeds it. folded removes accents through NFKD
 * decomposition, drops the combining marks and then case-folds. matchesStudentFilter requires each
 * whitespace-separated word of the folded filter to be a substring of the folded full name.
 */
#include "features/students/student_filter.h"

#include <glib.h>

#include <memory>
#include <sstream>

#include "app/app_texts.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {
namespace {

// Case folded and without accents: decomposed, with the combining marks left out.
std::string folded(std::string_view text) {
  // Example: "Müller" decomposes so that "ü" becomes "u" plus a combining mark. The mark is
  // dropped and case folding gives "muller".
  const std::unique_ptr<gchar, decltype(&g_free)> decomposed(
      g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKD), g_free);
  if (!decomposed) return std::string(text);  // not UTF-8: compared as it is
  std::string bare;
  for (const gchar* p = decomposed.get(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_ismark(c)) continue;
    const gchar* next = g_utf8_next_char(p);
    bare.append(p, static_cast<std::size_t>(next - p));
  }
  const std::unique_ptr<gchar, decltype(&g_free)> lower(
      g_utf8_casefold(bare.c_str(), static_cast<gssize>(bare.size())), g_free);
  return lower ? std::string(lower.get()) : bare;
}

}  // namespace

bool matchesStudentFilter(const data::Student& student, std::string_view filter) {
  // The space keeps a word from matching across the join: "amu" is found in "annamuller" but not
  // in "anna muller".
  const std::string name = folded(student.firstName + " " + student.lastName);
  std::istringstream words(folded(filter));
  std::string word;
  // A filter of only whitespace yields no words, so every student matches.
  while (words >> word) {
    if (name.find(word) == std::string::npos) return false;
  }
  return true;
}

StudentFilterField::StudentFilterField() {
  const auto text = app::appTexts().filterStudents();
  set_placeholder_text(text);
  app::setAccessibleName(*this, text);
  set_width_chars(22);
  // Escape emits stop-search, which empties the field.
  signal_stop_search().connect([this] { set_text(""); });
}

}  // namespace vidaroradi::features
