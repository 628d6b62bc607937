/*
 * Writes the fixed demo database. DemoFiller plays three program runs: the school year 2023/24
 * with class 7a; the start of 2024/25 with presets, a late correction, the copy 8a, the new 7b and
 * a class 10c that is made and then removed; and a run in the second half-year with midterm
 * grades, partly entered exams and an optional large class. Each run is a ProgramRun whose
 * repositories read the filler's SettableClock, which is set before each step so that rows carry
 * the planned times. Class ids and subjects are kept in members between the phases, so run() must
 * call the phases in this order. fillDemoData creates the file, adds bulk classes before and after
 * the demo as the options ask, and then closes and syncs the database.
 */
#include "demo_data.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/program_run.h"
#include "demo_basics.h"
#include "bulk_classes.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/preset_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "domain/distribution.h"
#include "domain/grade.h"
#include "domain/number_text.h"

namespace vidaroradi::tools {

namespace {

using data::AppDatabase;
using data::WriteContext;
using domain::DateTime;
using domain::Grade;
using domain::Tendency;
using domain::Term;

// Abilities are drawn anew whenever students are loaded with pupilsOf, so the same student can
// have a different ability in each phase.
struct Pupil {
  std::int64_t id = 0;
  double ability = 3;  // the grade this student usually gets, 1.3 to 4.8
};

// weight goes to createTrack, points switches each exam to points grading, and exams is how many
// exams holdExams spreads over a period.
struct TrackPlan {
  std::string name;
  double weight;
  bool points;  // exams of this track are graded by points
  int exams;
};

struct SubjectPlan {
  std::string name;
  std::vector<TrackPlan> tracks;
};

// A stored track with the plan it was made from, or, after loadSubjects, a plan inferred from its
// name.
struct TrackIds {
  std::int64_t id;
  TrackPlan plan;
};

struct SubjectIds {
  std::int64_t id;
  std::vector<TrackIds> tracks;
};

// Later phases read pastClassId_, eightA_, sevenB_ and the stored subject lists, which are set by
// the earlier phases.
class DemoFiller {
 public:
  DemoFiller(AppDatabase& database) : database_(database) {}

  // Each phase builds its own ProgramRun and so stands for a separate start of the program.
  void run(bool large) {
    pastYear();
    currentYearStart();
    currentYearSecondHalf(large);
  }

 private:
  // ---- The school year 2023/24, one run of the program in it -------------------------

  void pastYear() {
    clock_.set(localTime(2023, 8, 28, 7, 45));
    // The session's repositories share the clock's atomic, so each later clock_.set in this phase
    // changes the time they read.
    ProgramRun session(database_, clock_);
    std::int64_t classId = createClass(session, "7a", 2023, localTime(2023, 8, 28, 7, 50));
    auto pupils = addStudents(session, classId, 25);
    auto subjects = addSubjects(
        session, classId,
        {{"Deutsch", {{"Schriftlich", 2, false, 3}, {"Mündlich", 1, false, 2}}},
         {"Mathematik",
          {{"Klassenarbeiten", 2, true, 3}, {"Tests", 1, true, 2}, {"Mitarbeit", 1, false, 2}}},
         {"Englisch", {{"Schriftlich", 1, false, 2}, {"Mündlich", 1, false, 2}}},
         {"Biologie", {{"Mündlich", 1, false, 2}}}});
    // All of 7a's exams are graded, with 4 percent absent and none pending.
    holdExams(session, subjects, pupils, localTime(2023, 9, 18), localTime(2024, 6, 28), 0.04, 0);
    // A student who moved away in March keeps the results from before.
    clock_.set(localTime(2024, 3, 15, 12, 0));
    waitFor(session.students.setActive(pupils[7].id, false));
    clock_.set(localTime(2024, 1, 26, 16, 0));
    // Midterm grades are stored for the first two subjects and final grades for the first three;
    // the remaining subjects stay with the suggestion.
    storeTermGrades(session, classId, subjects, pupils, Term::midterm, 2);
    clock_.set(localTime(2024, 6, 28, 16, 0));
    storeTermGrades(session, classId, subjects, pupils, Term::finalTerm, 3);
    // The manual checkpoint is taken at the time last set, June 28 at 16:00.
    waitFor(session.checkpoints.create(classId, domain::CheckpointKind::manual,
                                       std::string("Zeugniskonferenz Sommer 2024")));
    // Kept so that the next phase can correct and copy this class.
    pastClassId_ = classId;
  }

  // ---- Start of 2024/25: new classes, a copy, a class that is deleted again ----------

  void currentYearStart() {
    clock_.set(localTime(2024, 8, 26, 7, 30));
    // A new session, whose writer covers no class yet.
    ProgramRun session(database_, clock_);

    // Each preset lists five falling fractions.
    waitFor(session.presets.create("Oberstufe", {0.85, 0.7, 0.55, 0.4, 0.2}));
    waitFor(session.presets.create("Streng", {0.95, 0.85, 0.73, 0.6, 0.4}));

    // A late correction in last year's class: its first change in this run.
    clock_.set(localTime(2024, 8, 26, 7, 40));
    auto oldSubjects = loadSubjects(session, pastClassId_);
    // firstActive loads the active students, which also draws one ability per student from rng_.
    waitFor(session.exams.setTermGrade(pastClassId_, firstActive(pastClassId_),
                                       oldSubjects.front().id, Term::finalTerm, 2));

    clock_.set(localTime(2024, 8, 26, 8, 0));
    // The copy is made at 8:00, and its creation time is then pinned to the same moment.
    std::int64_t eightA = waitFor(session.classes.duplicate(pastClassId_, "8a", 2024));
    fixCreatedAt(eightA, localTime(2024, 8, 26, 8, 0));
    auto eightAPupils = pupilsOf(eightA);
    // Subjects are read back from the copy, and loadSubjects gives every track two exams.
    eightASubjects_ = loadSubjects(session, eightA);
    // One newcomer.
    eightAPupils.push_back(addStudent(session, eightA, "Mila", "Brückner"));

    std::int64_t sevenB = createClass(session, "7b", 2024, localTime(2024, 8, 26, 8, 10));
    auto sevenBPupils = addStudents(session, sevenB, 27);
    // Kunst has no tracks and therefore no exams.
    auto sevenBSubjects =
        addSubjects(session, sevenB,
                    {{"Deutsch", {{"Schriftlich", 2, false, 2}, {"Mündlich", 1, false, 2}}},
                     {"Mathematik", {{"Klassenarbeiten", 2, true, 2}, {"Mitarbeit", 1, false, 1}}},
                     {"Französisch", {{"Schriftlich", 1, true, 2}, {"Mündlich", 1, false, 1}}},
                     {"Physik", {{"Tests", 1, true, 2}}},
                     {"Kunst", {}}});

    holdExams(session, eightASubjects_, eightAPupils, localTime(2024, 9, 16),
              localTime(2025, 1, 24), 0.05, 0);
    holdExams(session, sevenBSubjects, sevenBPupils, localTime(2024, 9, 16), localTime(2025, 1, 24),
              0.03, 0);
    clock_.set(localTime(2024, 11, 8, 15, 0));
    waitFor(session.checkpoints.create(eightA, domain::CheckpointKind::manual,
                                       std::string("Vor dem Elternsprechtag")));

    // A class created by mistake and deleted again: it stays restorable.
    clock_.set(localTime(2024, 9, 2, 9, 0));
    std::int64_t tenC = createClass(session, "10c", 2024, localTime(2024, 9, 2, 9, 0));
    auto tenCPupils = addStudents(session, tenC, 12);
    auto tenCSubjects = addSubjects(session, tenC, {{"Chemie", {{"Schriftlich", 1, true, 1}}}});
    // Absence 0 means every student of 10c gets a result.
    holdExams(session, tenCSubjects, tenCPupils, localTime(2024, 9, 20), localTime(2024, 9, 30),
              0.0, 0);
    clock_.set(localTime(2024, 10, 2, 10, 15));
    waitFor(session.classes.remove(tenC));

    eightA_ = eightA;
    sevenB_ = sevenB;
    sevenBSubjects_ = sevenBSubjects;
  }

  // ---- A later run in the second half-year ----------------------------------------

  void currentYearSecondHalf(bool large) {
    clock_.set(localTime(2025, 2, 10, 7, 30));
    ProgramRun session(database_, clock_);
    // These are fresh abilities, not the ones drawn in the previous phase.
    auto eightAPupils = pupilsOf(eightA_);
    auto sevenBPupils = pupilsOf(sevenB_);

    // Half-year grades: stored for some subjects, suggested from the averages for the rest.
    clock_.set(localTime(2025, 2, 10, 7, 35));
    // 8a gets stored midterm grades in two subjects and 7b in one.
    storeTermGrades(session, eightA_, eightASubjects_, eightAPupils, Term::midterm, 2);
    storeTermGrades(session, sevenB_, sevenBSubjects_, sevenBPupils, Term::midterm, 1);

    clock_.set(localTime(2025, 2, 12, 13, 0));
    waitFor(session.students.setActive(sevenBPupils[3].id, false));

    // Exams of the second half-year; the newest not fully graded yet.
    holdExams(session, sevenBSubjects_, sevenBPupils, localTime(2025, 2, 17),
              localTime(2025, 3, 14), 0.05, 0.3);
    holdExams(session, eightASubjects_, eightAPupils, localTime(2025, 2, 17),
              localTime(2025, 3, 14), 0.05, 0.2);

    if (large) largeClass(session);
  }

  // 40 students, 15 subjects with 3 tracks each, 10 exams per track, all graded.
  void largeClass(ProgramRun& session) {
    // The large class is dated to the start of the year, although it is made in the February
    // session.
    clock_.set(localTime(2024, 8, 26, 9, 0));
    std::int64_t classId = createClass(session, "Q1 Großkurs", 2024, localTime(2024, 8, 26, 9, 0));
    auto pupils = addStudents(session, classId, 40);
    const std::array names{"Deutsch",    "Mathematik", "Englisch", "Französisch", "Latein",
                           "Geschichte", "Erdkunde",   "Politik",  "Biologie",    "Chemie",
                           "Physik",     "Informatik", "Kunst",    "Musik",       "Sport"};
    std::vector<SubjectPlan> plans;
    for (const char* name : names) {
      plans.push_back(
          {name,
           {{"Klausuren", 2, true, 10}, {"Tests", 1, false, 10}, {"Mitarbeit", 1, false, 10}}});
    }
    auto subjects = addSubjects(session, classId, plans);
    DateTime from = localTime(2024, 9, 9);
    for (const auto& subject : subjects) {
      for (const auto& track : subject.tracks) {
        for (int i = 0; i < track.plan.exams; ++i) {
          // Exam i of a track lies 28·i days after September 9 plus 0 to 9 days, so exam 9 falls
          // 252 to 261 days in, moved off weekends.
          DateTime date = schoolDay(plusDays(from, i * 28 + rng_.below(10)));
          // Recorded the day after it was written.
          clock_.set(plusDays(date, 1));
          std::string name = waitFor(session.exams.nextName(track.id));
          std::int64_t examId = waitFor(session.exams.create(track.id, date, name));
          // Points exams get 40, 50 or 60 points, cycling with i.
          if (track.plan.points) waitFor(session.exams.switchToPoints(examId, 40 + 10 * (i % 3)));
          gradeAllAtOnce(session, classId, examId, pupils);
        }
      }
    }
  }

  // The whole exam in one write through the class writer: the large class would otherwise
  // take a transaction per result.
  void gradeAllAtOnce(ProgramRun& session, std::int64_t classId, std::int64_t examId,
                      const std::vector<Pupil>& pupils) {
    struct Result {
      std::int64_t student;
      double quality;  // 0 (worst) to 1 (best)
      Tendency tendency;
    };
    std::vector<Result> results;
    for (const auto& pupil : pupils) {
      // Noise spread is 0.6. This path has no absences and nothing pending, and all draws happen
      // before the write.
      double grade = std::clamp(pupil.ability + 0.6 * rng_.noise(), 1.0, 6.0);
      results.push_back({pupil.id, (6.0 - grade) / 5.0, tendencyFor(grade)});
    }
    waitFor(session.writer.write<void>(classId, [examId, results](WriteContext& context) {
      auto exam = context.findById<data::Exam>(examId);
      for (const auto& result : results) {
        data::GradeEntryPatch entry{
            .examId = examId, .studentId = result.student, .state = domain::GradeState::graded};
        if (exam->mode == domain::GradingMode::points) {
          // The key is built inside the write from the total and bounds that switchToPoints
          // stored.
          domain::Distribution key{*exam->totalPoints, *exam->bounds};
          double points = std::round(result.quality * key.totalPoints * 2) / 2;
          entry.points = std::optional(points);
          entry.grade = std::optional(key.gradeFor(points));
          entry.tendency = 0;
        } else {
          int full = std::clamp(static_cast<int>(std::lround(6.0 - result.quality * 5.0)), 1, 6);
          entry.grade = std::optional(full);
          // Grade 6 carries no tendency; other grades carry the offset of the tendency drawn for
          // them.
          entry.tendency = full == 6 ? 0 : result.tendency.offset();
        }
        context.insert(entry, WriteContext::OnConflict::replace);
      }
    }));
  }

  // ---- Building blocks ---------------------------------------------------------------

  std::int64_t createClass(ProgramRun& session, const std::string& name, int year,
                           DateTime createdAt) {
    // Creating the class and pinning its time are two separate writes.
    std::int64_t id = waitFor(session.classes.create(name, year));
    fixCreatedAt(id, createdAt);
    return id;
  }

  // The column takes the current time on insert; the demo data must not depend on the day
  // they were made.
  void fixCreatedAt(std::int64_t classId, DateTime createdAt) {
    // Written directly on the database, not through the class writer.
    waitFor(database_.write([=](WriteContext& context) {
      context.updateById(classId, data::SchoolClassPatch{.createdAt = createdAt});
    }));
  }

  // Takes six draws from rng_.
  std::string avatarSeed() {
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string seed;
    for (int i = 0; i < 6; ++i) seed += digits[static_cast<std::size_t>(rng_.below(36))];
    return seed;
  }

  Pupil addStudent(ProgramRun& session, std::int64_t classId, const std::string& first,
                   const std::string& last) {
    std::int64_t id =
        waitFor(session.students.create(classId, avatarSeed(), first, last, std::nullopt));
    // The ability is drawn after the avatar seed, in [1.3, 4.8).
    return {id, 1.3 + 3.5 * rng_.unit()};
  }

  std::vector<Pupil> addStudents(ProgramRun& session, std::int64_t classId, int count) {
    // Distinct name pairs: walk all pairs in a shuffled order.
    std::vector<int> pairs(kFirstNames.size() * kLastNames.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<int>(i);
    // A Fisher–Yates shuffle, where each position swaps with one at or below it. Every call takes
    // 1,679 draws, whatever the count.
    for (std::size_t i = pairs.size() - 1; i > 0; --i) {
      std::swap(pairs[i], pairs[static_cast<std::size_t>(rng_.below(static_cast<int>(i) + 1))]);
    }
    std::vector<Pupil> pupils;
    std::vector<int> usedFirst;
    for (std::size_t i = 0; pupils.size() < static_cast<std::size_t>(count); ++i) {
      // Pair 100 is first name 16 (Lea) with last name 2 (Köhler).
      int first = pairs[i] % static_cast<int>(kFirstNames.size());
      int last = pairs[i] / static_cast<int>(kFirstNames.size());
      // Mostly different first names, as in a real class.
      if (std::count(usedFirst.begin(), usedFirst.end(), first) > 0 &&
          usedFirst.size() < kFirstNames.size())
        continue;
      // A pair is taken only if its first name is new, until 42 students have been accepted. From
      // then on every first name has been used and repeats are let through.
      usedFirst.push_back(first);
      pupils.push_back(addStudent(session, classId, kFirstNames[static_cast<std::size_t>(first)],
                                  kLastNames[static_cast<std::size_t>(last)]));
    }
    return pupils;
  }

  std::vector<SubjectIds> addSubjects(ProgramRun& session, std::int64_t classId,
                                      const std::vector<SubjectPlan>& plans) {
    std::vector<SubjectIds> result;
    for (const auto& plan : plans) {
      // The subject is created first, then its tracks in plan order.
      SubjectIds subject{waitFor(session.subjects.createSubject(classId, plan.name)), {}};
      for (const auto& track : plan.tracks) {
        subject.tracks.push_back(
            {waitFor(session.subjects.createTrack(subject.id, track.name, track.weight)), track});
      }
      result.push_back(std::move(subject));
    }
    return result;
  }

  // The subjects and tracks of a class as they are stored (after a copy), with plans that
  // follow the track names.
  std::vector<SubjectIds> loadSubjects(ProgramRun&, std::int64_t classId) {
    // Rows are read ordered by position, then id, so the result matches the stored order.
    return waitFor(database_.read([classId](data::ReadContext& context) {
      std::vector<SubjectIds> result;
      for (const auto& subject : context.select<data::Subject>(
               "WHERE \"class_id\" = ? ORDER BY \"position\", \"id\"", classId)) {
        SubjectIds ids{subject.id, {}};
        for (const auto& track : context.select<data::Track>(
                 "WHERE \"subject_id\" = ? ORDER BY \"position\", \"id\"", subject.id)) {
          // Only tracks named Klassenarbeiten or Tests count as points tracks. In the copy of 7a,
          // that is Mathematik's first two tracks.
          bool points = track.name == "Klassenarbeiten" || track.name == "Tests";
          // Every track gets two exams, whatever plan it was originally made from.
          ids.tracks.push_back({track.id, {track.name, track.weight, points, 2}});
        }
        result.push_back(std::move(ids));
      }
      return result;
    }));
  }

  std::vector<Pupil> pupilsOf(std::int64_t classId) {
    // Only active students, ordered by id.
    auto students = waitFor(database_.read([classId](data::ReadContext& context) {
      return context.select<data::Student>(
          "WHERE \"class_id\" = ? AND \"active\" = 1 ORDER BY \"id\"", classId);
    }));
    std::vector<Pupil> pupils;
    // Takes one draw from rng_ per student.
    for (const auto& student : students) pupils.push_back({student.id, 1.3 + 3.5 * rng_.unit()});
    return pupils;
  }

  // The first active student by id. Loading the students also draws abilities from rng_.
  std::int64_t firstActive(std::int64_t classId) { return pupilsOf(classId).front().id; }

  // Grade 2.1 gives none, 2.3 gives minus and 2.6 gives plus.
  Tendency tendencyFor(double grade) {
    double fraction = grade - std::floor(grade);
    if (fraction < 0.25) return Tendency::none;
    return fraction < 0.5 ? Tendency::minus : Tendency::plus;
  }

  // Spreads the tracks' exams over the period and grades them: some students absent, and
  // in the newest exams a share of results not entered yet.
  void holdExams(ProgramRun& session, const std::vector<SubjectIds>& subjects,
                 const std::vector<Pupil>& pupils, DateTime from, DateTime to, double absence,
                 double pending) {
    // The period in whole days.
    std::int64_t span = (to.microseconds - from.microseconds) / 86'400'000'000;
    for (const auto& subject : subjects) {
      for (const auto& track : subject.tracks) {
        for (int i = 0; i < track.plan.exams; ++i) {
          // Each exam sits at the middle of its share of the period. With a span of 100 days and 3
          // exams, the slots are days 16, 50 and 83.
          auto slot = span * (2 * i + 1) / (2 * track.plan.exams);
          // Each date is shifted by −2 to +2 days and then moved off weekends.
          DateTime date = schoolDay(plusDays(from, static_cast<int>(slot) + rng_.below(5) - 2));
          clock_.set(
              DateTime{date.microseconds + 14 * 3'600'000'000LL});  // recorded that afternoon
          std::string name = waitFor(session.exams.nextName(track.id));
          // Oral and participation tracks are named "Abfrage n" instead of the suggested name.
          if (track.plan.name == "Mündlich" || track.plan.name == "Mitarbeit") {
            name = "Abfrage " + domain::formatInteger(i + 1);
          }
          std::int64_t examId = waitFor(session.exams.create(track.id, date, name));
          // Only the last exam of each track gets the pending share.
          bool newest = i == track.plan.exams - 1;
          gradeExam(session, examId, track.plan.points, pupils, absence, newest ? pending : 0);
        }
      }
    }
  }

  void gradeExam(ProgramRun& session, std::int64_t examId, bool points,
                 const std::vector<Pupil>& pupils, double absence, double pending) {
    gradeResults(session, examId, points, pupils, absence, pending);
    // Now and then the key turns out too strict and is eased afterwards, which regrades the
    // exam.
    if (points && rng_.chance(0.25)) {
      auto exam = waitFor(database_.read(
          [examId](data::ReadContext& context) { return *context.findById<data::Exam>(examId); }));
      waitFor(
          session.exams.setDistribution(examId, {0.9, 0.78, 0.63, 0.45, 0.25}, *exam.totalPoints));
    }
  }

  void gradeResults(ProgramRun& session, std::int64_t examId, bool points,
                    const std::vector<Pupil>& pupils, double absence, double pending) {
    double total = 0;
    std::optional<domain::Distribution> key;
    if (points) {
      // The total is 20 to 50 points in steps of 5.
      total = 20 + 5 * rng_.below(7);
      waitFor(session.exams.switchToPoints(examId, total));
      auto exam = waitFor(database_.read(
          [examId](data::ReadContext& context) { return *context.findById<data::Exam>(examId); }));
      // Only whether the key exists is used below.
      key = domain::Distribution{*exam.totalPoints, *exam.bounds};
    }
    for (const auto& pupil : pupils) {
      // chance draws a number even when p is 0, so the sequence of draws does not depend on the
      // pending and absence shares.
      if (rng_.chance(pending)) continue;
      if (rng_.chance(absence)) {
        waitFor(session.exams.setAbsent(examId, pupil.id, true));
        continue;
      }
      // Noise spread is 0.7 here.
      double grade = std::clamp(pupil.ability + 0.7 * rng_.noise(), 1.0, 6.0);
      if (key) {
        // Grade 1 gives share 1.05, clamped to 1. Grade 3 gives 0.73, so with 30 points that is
        // 21.9, doubled 43.8, rounded 44 and halved to 22.
        double share = std::clamp(1.05 - (grade - 1.0) * 0.16, 0.0, 1.0);
        double reached = std::round(share * total * 2) / 2;
        waitFor(session.exams.setPoints(examId, pupil.id, reached));
      } else {
        // The +0.25 moves the cut between grades: 2.7 gives 2 and 2.8 gives 3.
        int full = static_cast<int>(std::floor(grade + 0.25));
        full = std::clamp(full, 1, 6);
        Tendency tendency = full == 6 ? Tendency(Tendency::none) : tendencyFor(grade);
        // Each result is its own repository call.
        waitFor(session.exams.setGrade(examId, pupil.id, Grade{full, tendency}));
      }
    }
  }

  // Stores term grades for the first `subjectCount` subjects; the teacher overrides the
  // suggestion now and then, and leaves the other subjects to the suggestion.
  void storeTermGrades(ProgramRun& session, std::int64_t classId,
                       const std::vector<SubjectIds>& subjects, const std::vector<Pupil>& pupils,
                       Term term, int subjectCount) {
    // The count is capped by the number of subjects.
    for (int s = 0; s < subjectCount && s < static_cast<int>(subjects.size()); ++s) {
      for (const auto& pupil : pupils) {
        int grade = std::clamp(static_cast<int>(std::lround(pupil.ability)), 1, 6);
        // 15 percent of the grades move one step up or down, staying within 1–6.
        if (rng_.chance(0.15)) grade = std::clamp(grade + (rng_.chance(0.5) ? 1 : -1), 1, 6);
        waitFor(session.exams.setTermGrade(classId, pupil.id,
                                           subjects[static_cast<std::size_t>(s)].id, term, grade));
      }
    }
  }

  AppDatabase& database_;
  SettableClock clock_;
  // A fixed seed makes the demo rows the same on every run.
  Random rng_{20240826};
  std::int64_t pastClassId_ = 0;
  std::int64_t eightA_ = 0;
  std::int64_t sevenB_ = 0;
  std::vector<SubjectIds> eightASubjects_;
  std::vector<SubjectIds> sevenBSubjects_;
};

}  // namespace

void fillDemoData(const std::filesystem::path& dataDirectory, const DemoOptions& options) {
  std::filesystem::create_directories(dataDirectory);
  const std::filesystem::path file = dataDirectory / "vidaroradi.sqlite";
  // The fill also refuses to start when only a leftover journal file exists.
  if (std::filesystem::exists(file) || std::filesystem::exists(file.string() + "-journal")) {
    throw std::runtime_error("Refusing to overwrite the existing database " + file.string());
  }
  auto database = waitFor(data::openDatabaseFile(file, std::nullopt));
  // Only how fast the fill goes: the rows are the same, and the file is synced once at the
  // end instead of at every one of tens of thousands of commits.
  waitFor(database->read([](data::ReadContext& context) {
    context.connection().exec("PRAGMA synchronous = OFF");
  }));
  // Any failure is held so that the database is closed before it is rethrown.
  std::exception_ptr failure;
  try {
    SettableClock clock;
    Random random{20150824};
    // Teacher years come before the demo and the huge class after it. These bulk parts use their
    // own clock and Random, separate from DemoFiller's.
    if (options.teacherYears > 0) fillTeacherYears(*database, clock, random, options.teacherYears);
    DemoFiller(*database).run(options.large);
    if (options.hugeClass) fillHugeClass(*database, clock, random);
  } catch (...) {
    failure = std::current_exception();
  }
  waitFor(database->close());
  if (failure) std::rethrow_exception(failure);
  // The file is synced only after a fill that succeeded.
  data::syncFile(file);
}

}  // namespace vidaroradi::tools
