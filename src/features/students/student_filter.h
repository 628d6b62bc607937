#pragma once

// The filter field of the students tab (Ctrl+F): narrows the list to the students whose name
// holds every typed word, as the user types.

#include <gtkmm/searchentry.h>

#include <string>
#include <string_view>

#include "data/database/tables.h"

namespace vidaroradi::features {

// True when every word of the filter occurs in the student's first or last name, with case
// and accents ignored ("mull" finds "Müller", "anna m" finds "Anna Müller"). An empty filter
// matches everyone.
bool matchesStudentFilter(const data::Student& student, std::string_view filter);

// The field: named "Schüler filtern", with that placeholder; Escape empties it.
class StudentFilterField : public Gtk::SearchEntry {
 public:
  StudentFilterField();
};

}  // namespace vidaroradi::features
