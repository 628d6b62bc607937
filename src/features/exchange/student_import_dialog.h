#pragma once

// The preview before a student list is imported: every row with the first and last name
// taken from it, or why it is skipped; the choice of columns when the list has no titles;
// swapping first and last name for all rows. It stores nothing: it returns the students to
// add, and the calling flow writes them.

#include <gtkmm/widget.h>

#include <optional>
#include <vector>

#include "data/async/task.h"
#include "data/exchange/student_list.h"
#include "data/exchange/student_preview.h"
#include "data/repositories/student_repository.h"

namespace vidaroradi::features {

// The students to import, in list order; none when the teacher cancels.
Task<std::optional<std::vector<data::StudentRepository::NewStudent>>> showStudentImportDialog(
    Gtk::Widget& view, data::StudentList list, std::vector<data::ExistingName> existing);

}  // namespace vidaroradi::features
