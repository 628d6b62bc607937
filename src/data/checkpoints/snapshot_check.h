#pragma once

// Whether a decoded snapshot is one the program could have taken, before it is restored: a
// checkpoint may come from a backup of somebody else's.

#include "data/checkpoints/class_snapshot.h"

namespace vidaroradi::data {

// Throws std::invalid_argument ("Invalid checkpoint: …") unless the class is no larger than
// the largest class the program makes (domain::ClassLimits), every row holds values the
// program writes (schema_rules.h), and every row belongs to the class: students and subjects
// to it, tracks to its subjects, exams to its tracks, results to its exams and students, term
// grades to its students and subjects, lessons to its subjects and their entries to its
// lessons and students.
void checkSnapshot(const ClassSnapshot& snapshot);

}  // namespace vidaroradi::data
