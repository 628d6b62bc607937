/*
 * Builds GTK file filters whose glob patterns match extensions in any letter case, by turning each
 * ASCII letter into a two-letter bracket.
 */
#include "platform/file_filter.h"

#include <glib.h>

namespace vidaroradi::platform {

std::string anyCasePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    // Only ASCII letters differ between their two cases; digits, dots and non-ASCII bytes stay
    // literal, so "tar.gz" gives "*.[tT][aA][rR].[gG][zZ]".
    if (lower == upper) {
      // Not a letter: literal, with the glob's own characters taken as they are.
      if (c == '*' || c == '?' || c == '[' || c == ']') {
        pattern += '[';
        pattern += c;
        pattern += ']';
      } else {
        pattern += c;
      }
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

GtkFileFilter* makeFileFilter(const std::string& label,
                              const std::vector<std::string>& extensions) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, label.c_str());
  for (const auto& extension : extensions) {
    gtk_file_filter_add_pattern(filter, anyCasePattern(extension).c_str());
  }
  // A chooser that the filter is added to sinks this floating reference.
  return filter;
}

}  // namespace vidaroradi::platform
