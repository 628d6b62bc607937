#pragma once

// Binding a whole row to a statement whose parameters ?1…?n are its columns in column order
// (an INSERT of every column, prepared once and run for many rows), with the stored forms
// that inserts through partial rows write.

#include "data/database/sqlite.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

void bindRow(Statement& statement, const SchoolClass& row);
void bindRow(Statement& statement, const Student& row);
void bindRow(Statement& statement, const Subject& row);
void bindRow(Statement& statement, const Track& row);
void bindRow(Statement& statement, const Exam& row);
void bindRow(Statement& statement, const GradeEntry& row);
void bindRow(Statement& statement, const TermGrade& row);
void bindRow(Statement& statement, const DistributionPreset& row);
void bindRow(Statement& statement, const Checkpoint& row);
void bindRow(Statement& statement, const Lesson& row);
void bindRow(Statement& statement, const LessonEntry& row);

}  // namespace vidaroradi::data
