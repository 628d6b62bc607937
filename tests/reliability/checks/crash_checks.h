#pragma once

// kill -9 at a random moment: of a child that commits one row after another, and of a child
// that sets, changes or removes the password. Afterwards the file is opened again as the
// program would open it.

#include <filesystem>

#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

// Each run: a child opens the database and commits rows, acknowledging each commit through
// a pipe; the parent kills it after a random delay, reopens the file, runs integrity_check
// and looks for every acknowledged row. Faults: integrity failures, missing acknowledged
// rows, a file that does not open.
Report killWriterCheck(int runs, unsigned seed);

enum class PasswordChange { set, change, remove };
std::string passwordChangeName(PasswordChange change);

// Each run: a child opens the data with the old password (the session's path) and changes it;
// the parent kills it at a random moment within the change's duration. Afterwards the file
// must open with exactly one of the old and the new password and hold the same rows. While
// both passwords encrypt, no file in the directory may show a student's name in clear.
Report killPasswordCheck(PasswordChange change, int runs, unsigned seed);

// Each run: a child reads a backup (other data with `pictures` pictures) and imports it over
// the current data as the settings screen does; the parent kills it at a random moment within
// the import's duration and opens the data as the next start does. Faults: an error state, an
// empty database, rows of neither data set, pictures that do not belong to the rows, or a
// staging directory left after the opening.
Report killImportCheck(int runs, int pictures, unsigned seed);

}  // namespace vidaroradi::reliability
