#pragma once

// Classes made in bulk for measuring scale: many teacher-years of ordinary classes, or one
// very large class. Everything goes through the program's repositories and class writer,
// run by run as a teacher would work, so each class collects one sessionStart checkpoint per
// run in which it was changed.

#include <string>
#include <vector>

#include "common/program_run.h"
#include "data/database/database.h"
#include "demo_basics.h"

namespace vidaroradi::tools {

struct BulkClassPlan {
  std::string name;
  int startYear = 2024;
  int students = 28;
  int subjects = 5;
  int tracksPerSubject = 2;
  int examsPerTrack = 10;
  // Program runs after the one that creates the class; the exams are spread over them, and
  // each run stores one checkpoint of the class before its first change.
  int runs = 30;
};

// Makes the classes of one school year side by side, their runs interleaved: run r of every
// class happens in the same program run. Every student gets a result in every exam (a few
// are absent), and both term grades in the first subject.
void fillBulkClasses(data::AppDatabase& database, SettableClock& clock, Random& random,
                     const std::vector<BulkClassPlan>& classes);

// The classes of `years` school years before 2023/24 (ten per year: 5a, 5b … 9b, 28 students,
// 5 subjects with 2 tracks of 10 exams each, 30 runs): 280,000 results for ten years.
void fillTeacherYears(data::AppDatabase& database, SettableClock& clock, Random& random,
                      int years);

// One class of 250 students with 10 subjects of 3 tracks of 5 exams (150 exams, 37,500
// results) in 2024/25, changed in 15 runs.
void fillHugeClass(data::AppDatabase& database, SettableClock& clock, Random& random);

}  // namespace vidaroradi::tools
