/*
 * Builds many classes through the program's repositories for scale tests. fillBulkClasses first
 * creates every planned class with its students, subjects and tracks in one program run. It then
 * opens a new ProgramRun for each later run, in which every class makes and grades its share of
 * exams on that run's school day. BulkClass carries the ids and the number of exams already made
 * from one run to the next, so workInRun has to be called with rising r. Every random draw comes
 * from the one Random passed in, in a fixed order, so the same seed gives the same rows.
 */
#include "bulk_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/async/main_loop.h"
#include "domain/distribution.h"
#include "domain/grade.h"
#include "domain/number_text.h"

namespace vidaroradi::tools {

namespace {

using data::WriteContext;
using domain::DateTime;

// One stored track; points marks the tracks whose exams are switched to points grading.
struct BulkTrack {
  std::int64_t id = 0;
  bool points = false;
};

// A student's usual grade, from which each of their exam results and term grades is drawn.
struct BulkPupil {
  std::int64_t id = 0;
  double ability = 3;
};

// A planned class with what has been made for it so far; examsMade keeps counting across runs and
// indexes the exams in track order.
struct BulkClass {
  BulkClassPlan plan;
  std::int64_t id = 0;
  std::vector<BulkPupil> pupils{};
  std::vector<std::int64_t> subjects{};
  std::vector<BulkTrack> tracks{};  // subject by subject
  int examsMade = 0;

  // With the default plan, 5 subjects × 2 tracks × 10 exams gives 100. examsUntil spreads them by
  // integer division: with 30 runs, run 1 reaches 3, run 2 reaches 6 and run 30 reaches all 100.
  int examCount() const { return static_cast<int>(tracks.size()) * plan.examsPerTrack; }
  // The exams that are made up to and including run r (1 … runs), spread evenly.
  int examsUntil(int run) const { return examCount() * run / plan.runs; }
};

// Subjects are picked by index modulo 10, so a plan with more than ten subjects repeats names.
const char* const kSubjectNames[] = {"Deutsch",  "Mathematik", "Englisch", "Biologie",
                                     "Geschichte", "Physik",   "Chemie",   "Erdkunde",
                                     "Kunst",    "Musik"};
// Track names cycle by index modulo 3. The first track of each subject gets weight 2 and the
// others weight 1.
const char* const kTrackNames[] = {"Schriftlich", "Mündlich", "Tests"};

// Six characters from 36 digits and letters, taking six draws from the shared Random.
std::string avatarSeed(Random& random) {
  static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string seed;
  for (int i = 0; i < 6; ++i) seed += digits[static_cast<std::size_t>(random.below(36))];
  return seed;
}

// The first run: the class with its students, subjects and tracks.
BulkClass createClass(data::AppDatabase& database, ProgramRun& run, Random& random,
                      const BulkClassPlan& plan, DateTime createdAt) {
  // The plan is kept inside the result so that later runs know its runs and exam counts.
  BulkClass made{plan};
  made.id = waitFor(run.classes.create(plan.name, plan.startYear));
  // The column takes the current time on insert; the data must not depend on the day they
  // were made.
  waitFor(database.write([id = made.id, createdAt](WriteContext& context) {
    context.updateById(id, data::SchoolClassPatch{.createdAt = createdAt});
  }));
  // 42 first names and 40 last names give 1,680 pairs. Pair p is first name p % 42 with last name
  // p / 42, so pair 100 is first name 16 with last name 2.
  const int firstCount = static_cast<int>(kFirstNames.size());
  const int lastCount = static_cast<int>(kLastNames.size());
  const int offset = random.below(firstCount * lastCount);
  for (int i = 0; i < plan.students; ++i) {
    // Walks the name pairs with a step that shares no factor with their number: distinct
    // names for up to all 1,680 pairs.
    const int pair = (offset + i * 37) % (firstCount * lastCount);
    std::int64_t id = waitFor(run.students.create(
        made.id, avatarSeed(random), kFirstNames[static_cast<std::size_t>(pair % firstCount)],
        kLastNames[static_cast<std::size_t>(pair / firstCount)], std::nullopt));
    // Ability lies in [1.3, 4.8) and is drawn after the avatar seed.
    made.pupils.push_back({id, 1.3 + 3.5 * random.unit()});
  }
  for (int s = 0; s < plan.subjects; ++s) {
    std::int64_t subject = waitFor(run.subjects.createSubject(made.id, kSubjectNames[s % 10]));
    made.subjects.push_back(subject);
    for (int t = 0; t < plan.tracksPerSubject; ++t) {
      // Tracks are pushed subject by subject, so the tracks of subject s occupy positions
      // s·tracksPerSubject onwards.
      std::int64_t track =
          waitFor(run.subjects.createTrack(subject, kTrackNames[t % 3], t == 0 ? 2.0 : 1.0));
      // The written work of every subject is graded by points.
      made.tracks.push_back({track, t == 0});
    }
  }
  return made;
}

// Every result of the exam in one write through the class writer (one transaction per
// result would make ten years take hours): some absent, the rest graded.
void gradeExam(ProgramRun& run, Random& random, const BulkClass& made, std::int64_t examId) {
  struct Result {
    std::int64_t student;
    bool absent;
    double quality;  // 0 (worst) to 1 (best)
    int tendency;
  };
  // All random draws happen here on the calling side, in pupil order, so the write itself consumes
  // no random numbers.
  std::vector<Result> results;
  results.reserve(made.pupils.size());
  for (const BulkPupil& pupil : made.pupils) {
    double grade = std::clamp(pupil.ability + 0.6 * random.noise(), 1.0, 6.0);
    double fraction = grade - std::floor(grade);
    // A drawn grade of 3.2 gives fraction 0.2 and tendency 0, 3.4 gives 1, and 3.7 gives -1.
    int tendency = fraction < 0.25 ? 0 : fraction < 0.5 ? 1 : -1;
    // Quality maps grade 1 to 1 and grade 6 to 0. About 3 percent of the results come out absent.
    results.push_back({pupil.id, random.chance(0.03), (6.0 - grade) / 5.0, tendency});
  }
  waitFor(run.writer.write<void>(made.id, [examId, results](WriteContext& context) {
    // The exam is read inside the write so that its mode, total and bounds are the ones
    // switchToPoints stored before.
    auto exam = context.findById<data::Exam>(examId);
    for (const Result& result : results) {
      data::GradeEntryPatch entry{.examId = examId, .studentId = result.student};
      if (result.absent) {
        entry.state = domain::GradeState::absent;
        // An absent result explicitly carries an empty grade.
        entry.grade = std::optional<int>();
      } else if (exam->mode == domain::GradingMode::points) {
        domain::Distribution key{*exam->totalPoints, *exam->bounds};
        // Points are rounded to halves. Quality 0.72 with 30 points gives 21.6, which doubles to
        // 43.2, rounds to 43 and halves to 21.5.
        double points = std::round(result.quality * key.totalPoints * 2) / 2;
        entry.state = domain::GradeState::graded;
        entry.points = std::optional(points);
        entry.grade = std::optional(key.gradeFor(points));
        entry.tendency = 0;
      } else {
        // Example: quality 0.68 gives 6 − 3.4 = 2.6, which rounds to grade 3. Grade 6 never gets a
        // tendency.
        int full = std::clamp(static_cast<int>(std::lround(6.0 - result.quality * 5.0)), 1, 6);
        entry.state = domain::GradeState::graded;
        entry.grade = std::optional(full);
        entry.tendency = full == 6 ? 0 : result.tendency;
      }
      // Replace on conflict lets this entry overwrite a stored one for the same exam and student.
      context.insert(entry, WriteContext::OnConflict::replace);
    }
  }));
}

// Each student's term grade in the first subject is their ability rounded and clamped to 1–6, so
// ability 2.5 gives 3.
void storeTermGrades(ProgramRun& run, const BulkClass& made, domain::Term term) {
  waitFor(run.writer.write<void>(made.id, [made, term](WriteContext& context) {
    for (const BulkPupil& pupil : made.pupils) {
      context.insert(
          data::TermGradePatch{.studentId = pupil.id,
                               .subjectId = made.subjects.front(),
                               .term = term,
                               .grade = std::clamp(static_cast<int>(std::lround(pupil.ability)),
                                                   1, 6)},
          WriteContext::OnConflict::replace);
    }
  }));
}

// Run r (1 … runs) of one class: its share of the exams, made and graded on the run's day.
void workInRun(ProgramRun& run, SettableClock& clock, Random& random, BulkClass& made, int r,
               DateTime day) {
  const int until = made.examsUntil(r);
  const int perTrack = made.plan.examsPerTrack;
  // Continues where the previous run stopped.
  for (; made.examsMade < until; ++made.examsMade) {
    // Tracks fill one after another: exam n belongs to track n / examsPerTrack.
    const BulkTrack& track =
        made.tracks[static_cast<std::size_t>(made.examsMade / perTrack)];
    // The exam is recorded at 14:00 on the run's day.
    clock.set(DateTime{day.microseconds + 14 * 3'600'000'000LL});
    std::int64_t examId = waitFor(run.exams.create(
        track.id, day, "Arbeit " + domain::formatInteger(made.examsMade % perTrack + 1)));
    // Points tracks get 20, 25, 30, 35 or 40 points.
    if (track.points) waitFor(run.exams.switchToPoints(examId, 20.0 + 5 * random.below(5)));
    gradeExam(run, random, made, examId);
  }
  // With 30 runs the midterm grades come in run 15 and the final grades in the last run.
  if (r == made.plan.runs / 2) storeTermGrades(run, made, domain::Term::midterm);
  if (r == made.plan.runs) storeTermGrades(run, made, domain::Term::finalTerm);
}

}  // namespace

void fillBulkClasses(data::AppDatabase& database, SettableClock& clock, Random& random,
                     const std::vector<BulkClassPlan>& classes) {
  // An empty list makes nothing.
  if (classes.empty()) return;
  // All classes in one call take their dates from the first plan's start year.
  const int year = classes.front().startYear;
  std::vector<BulkClass> made;
  {
    // The clock is set before the ProgramRun is built. The braces end this creating run before the
    // later runs start.
    clock.set(localTime(year, 8, 25, 7, 30));
    ProgramRun run(database, clock);
    for (const BulkClassPlan& plan : classes) {
      made.push_back(createClass(database, run, random, plan, localTime(year, 8, 25, 7, 30)));
    }
  }
  int runs = 0;
  // runs is the largest planned count; classes with fewer runs sit out the later ones.
  for (const BulkClassPlan& plan : classes) runs = std::max(runs, plan.runs);
  // The runs fall on school days from September to the end of June.
  const DateTime first = localTime(year, 9, 1);
  for (int r = 1; r <= runs; ++r) {
    // Run r falls (r − 1)·300/runs days after September 1. With 30 runs, run 2 is 10 days later
    // and run 30 is 290 days later, and weekend days are moved to a school day.
    const DateTime day = schoolDay(plusDays(first, (r - 1) * 300 / runs));
    clock.set(DateTime{day.microseconds + 7 * 3'600'000'000LL});
    // Each pass builds a new ProgramRun, so the classes changed in it are written through a writer
    // that covers none of them yet.
    ProgramRun run(database, clock);
    for (BulkClass& one : made) {
      if (r <= one.plan.runs) workInRun(run, clock, random, one, r, day);
    }
  }
}

void fillTeacherYears(data::AppDatabase& database, SettableClock& clock, Random& random,
                      int years) {
  for (int y = 0; y < years; ++y) {
    // With 10 years the start years run from 2013 to 2022.
    const int startYear = 2023 - years + y;
    std::vector<BulkClassPlan> classes;
    // Grades 5 to 9, each with an a and a b class, give ten classes that use the default plan
    // values.
    for (int grade = 5; grade <= 9; ++grade) {
      for (char letter : {'a', 'b'}) {
        classes.push_back({.name = std::to_string(grade) + letter, .startYear = startYear});
      }
    }
    fillBulkClasses(database, clock, random, classes);
  }
}

void fillHugeClass(data::AppDatabase& database, SettableClock& clock, Random& random) {
  // 150 exams over 15 runs means 10 exams per run, and the midterm grades come in run 7.
  fillBulkClasses(database, clock, random,
                  {{.name = "Jahrgang 11",
                    .startYear = 2024,
                    .students = 250,
                    .subjects = 10,
                    .tracksPerSubject = 3,
                    .examsPerTrack = 5,
                    .runs = 15}});
}

}  // namespace vidaroradi::tools
