/*
 * Fills a fresh database with fixed demo data and returns the ids the screenshots navigate to.
 * fillShotData opens the database file, lets a Filler run, and closes the database even when that
 * run throws. Filler::run moves a SettableClock back in time. At each stop it opens a ProgramRun
 * on that clock and creates classes, students, subjects, exams, grades, a checkpoint and lessons
 * through its repositories, waiting for each call. Every result comes from a pupil's ability plus
 * the deterministic spread, so each fill yields the same grades; the order of exam creation
 * matters because mark numbers the exams as they come.
 */
#include "shot_data.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/program_run.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/checkpoint_repository.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/preset_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "domain/grade.h"
#include "l10n/formatting.h"

namespace vidaroradi::tools {

namespace {

using domain::DateTime;
using domain::Grade;
using domain::Tendency;

struct Pupil {
  const char* first;
  const char* last;
  double ability;  // the grade this student usually gets
};

// The order is load-bearing: students_[i] is created from kPupils[i], and the marking and lesson
// loops pair the two by index.
const std::array<Pupil, 12> kPupils{{{"Anna", "Becker", 2.1},
                                     {"Ben", "Schäfer", 3.4},
                                     {"Clara", "Köhler", 1.6},
                                     {"Emil", "Wagner", 2.8},
                                     {"Finn", "Hoffmann", 4.1},
                                     {"Greta", "Krüger", 2.4},
                                     {"Hannah", "Özdemir", 1.9},
                                     {"Jonas", "Weiß", 3.7},
                                     {"Lea", "Schröder", 2.6},
                                     {"Mia", "Zimmermann", 3.1},
                                     {"Noah", "Fischer", 4.4},
                                     {"Paul", "Braun", 2.9}}};

// A reproducible spread of about ±0.6 around a student's usual grade.
double spread(int exam, int student) {
  // With non-negative inputs the modulo is 0..8, so the step is -4..4 and the result is -0.6..0.6.
  // Example: exam 1, student 2 gives 7+26+2 = 35, 35 % 9 = 8, (8-4)*0.15 = 0.6.
  return (((exam * 7 + student * 13 + exam * student) % 9) - 4) * 0.15;
}

// The nearest grade in thirds: 2.4 gives 2-, 2.6 gives 3+.
Grade directGrade(double grade) {
  // Clamping keeps thirds in 3..18. For 2.4, 7.2 rounds to 7 and full = 8/3 = 2, so the offset is
  // 7-6 = +1 (2-). For 2.6, thirds = 8 and full = 3, so the offset is -1 (3+).
  const long thirds = std::lround(std::clamp(grade, 1.0, 6.0) * 3);
  const int full = static_cast<int>((thirds + 1) / 3);
  // Thirds 17 and 18 both reach full 6, which is stored without a tendency.
  if (full == 6) return Grade{6};
  return Grade{full, Tendency::fromOffset(static_cast<int>(thirds - 3 * full))};
}

// Maps a grade to points on a straight line: grade 1 gives 1.04, clamped to the full score, and
// each grade step lowers the share by 0.17. Rounding is to half points. Example: grade 3 of 40
// gives 0.70 * 40 = 28.
double pointsFor(double grade, double total) {
  const double share = std::clamp(1.04 - (grade - 1.0) * 0.17, 0.0, 1.0);
  return std::round(share * total * 2) / 2;
}

// The local wall-clock time `hour`:`minute` on the day `days` before `now`, so that the
// runs (and their checkpoints) fall on plausible times of a teacher's day.
DateTime daysBefore(DateTime now, int days, int hour, int minute) {
  // Steps back whole days in seconds and reads only the local calendar date, so the hour and
  // minute always come from the arguments.
  GDateTime* local = g_date_time_new_from_unix_local(now.seconds() - std::int64_t{days} * 86'400);
  const int year = g_date_time_get_year(local);
  const int month = g_date_time_get_month(local);
  const int day = g_date_time_get_day_of_month(local);
  g_date_time_unref(local);
  return l10n::localDateTime(year, month, day, hour, minute);
}

// Holds the ids created so far so that later runs can attach exams, grades and lessons to them.
// run must be called once on an empty database.
class Filler {
 public:
  Filler(data::AppDatabase& database, int year) : database_(database), year_(year) {}

  ShotIds run() {
    const DateTime now = data::CheckpointService::systemNow();
    // First run, two months ago: the classes, the students, the subjects and a preset.
    clock_.set(daysBefore(now, 60, 16, 20));
    {
      // Each ProgramRun lives in its own block, so it ends before the clock moves to the next
      // simulated session.
      ProgramRun run(database_, clock_);
      ids_.classId = waitFor(run.classes.create("7b", year_));
      for (const auto& pupil : kPupils) {
        students_.push_back(
            waitFor(run.students.create(ids_.classId, seedFor(pupil), pupil.first, pupil.last,
                                        std::nullopt)));
      }
      ids_.studentId = students_[8];  // Lea Schröder
      // Track order follows the plan, so tracks[0] is the written area and tracks[1] the oral one.
      maths_ = subject(run, "Mathematik", {{"Schriftlich", 2}, {"Mündlich", 1}});
      german_ = subject(run, "Deutsch", {{"Schriftlich", 2}, {"Mündlich", 1}});
      english_ = subject(run, "Englisch", {{"Schriftlich", 1}, {"Mündlich", 1}});
      biology_ = subject(run, "Biologie", {{"Mündlich", 1}});
      ids_.subjectId = maths_.id;
      waitFor(run.presets.create("Oberstufe", {0.85, 0.7, 0.55, 0.4, 0.2}));
      // Two classes more for the start screen.
      const auto eightA = waitFor(run.classes.create("8a", year_));
      // 8a reuses two of the 7b pupils' names; 10c is created for the previous year and gets no
      // students.
      for (const auto& pupil : {kPupils[3], kPupils[9]}) {
        waitFor(run.students.create(eightA, seedFor(pupil), pupil.first, pupil.last,
                                    std::nullopt));
      }
      waitFor(run.classes.create("10c", year_ - 1));
    }
    // The autumn's exams, entered in three later runs.
    clock_.set(daysBefore(now, 45, 15, 10));
    {
      ProgramRun run(database_, clock_);
      // Each exam call advances examCount_, so moving or inserting a call changes the spread of
      // every later exam.
      pointsExam(run, maths_.tracks[0], "1", date(9, 25), 40, {});
      directExam(run, german_.tracks[0], "1", date(10, 2), {});
      directExam(run, maths_.tracks[1], "Abfrage 1", date(10, 8), {});
      pointsExam(run, english_.tracks[0], "1", date(10, 16), 30, {});
      directExam(run, biology_.tracks[0], "Abfrage 1", date(10, 21), {});
    }
    clock_.set(daysBefore(now, 20, 19, 35));
    {
      ProgramRun run(database_, clock_);
      directExam(run, english_.tracks[1], "Vokabeltest", date(11, 6), {});
      pointsExam(run, maths_.tracks[0], "2", date(11, 13), 48, {});
      directExam(run, german_.tracks[1], "Referat", date(11, 20), {});
      ids_.hardExamId =
          directExam(run, english_.tracks[0], "Grammatiktest", date(11, 27), {.shift = 1.7});
      directExam(run, german_.tracks[0], "2", date(12, 1), {.absent = 4});
    }
    clock_.set(daysBefore(now, 8, 17, 5));
    {
      ProgramRun run(database_, clock_);
      directExam(run, maths_.tracks[1], "Abfrage 2", date(12, 3), {});
      pointsExam(run, english_.tracks[0], "2", date(12, 4), 36, {.absent = 10});
      // The half-year grades in German, two of them away from the suggestion.
      for (std::size_t i = 0; i < students_.size(); ++i) {
        // The term grade is the ability rounded to a whole grade.
        int grade = std::clamp(static_cast<int>(std::lround(kPupils[i].ability)), 1, 6);
        // Ben and Lea get one grade better than their rounded ability (3.4 gives 2, 2.6 gives 2).
        if (i == 1 || i == 8) grade = std::max(1, grade - 1);
        waitFor(run.exams.setTermGrade(ids_.classId, students_[i], german_.id,
                                       domain::Term::midterm, grade));
      }
      waitFor(run.exams.setTermGrade(ids_.classId, ids_.studentId, maths_.id,
                                     domain::Term::midterm, 3));
    }
    clock_.set(daysBefore(now, 5, 7, 40));
    {
      ProgramRun run(database_, clock_);
      waitFor(run.checkpointList.createManual(ids_.classId, "Zeugnis"));
    }
    // Biology's lessons of the autumn, the last one with marks, absences and a note.
    clock_.set(daysBefore(now, 3, 13, 30));
    {
      ProgramRun run(database_, clock_);
      const std::array<std::pair<int, int>, 6> days{{{10, 7}, {10, 14}, {10, 21}, {11, 4},
                                                      {11, 11}, {11, 18}}};
      for (int week = 0; week < 6; ++week) {
        const auto [month, day] = days[static_cast<std::size_t>(week)];
        const auto lesson =
            waitFor(run.lessons.create(biology_.id, date(month, day), week % 3 == 0 ? 2 : 1));
        // Overwritten each week, so it ends up holding the last lesson (November 18).
        ids_.lessonId = lesson;
        for (std::size_t i = 0; i < students_.size(); ++i) {
          // Only picks 0..4 out of 0..8 get a mark, so roughly five in nine students are marked
          // each lesson, a different set each week.
          const int pick = static_cast<int>((i * 5 + static_cast<std::size_t>(week) * 3) % 9);
          if (pick < 5) {
            const double grade = kPupils[i].ability + spread(week, static_cast<int>(i));
            // Grades 1..5 map to marks 0..4, and grade 6 also gives mark 4. Example: Anna in week
            // 0 has 2.1 - 0.6 = 1.5, which rounds to 2 and gives mark 1.
            const int mark = std::clamp(static_cast<int>(std::lround(grade)) - 1, 0, 4);
            waitFor(run.lessons.setMark(lesson, students_[i],
                                        static_cast<domain::LessonMark>(mark)));
          }
        }
        // One student per lesson is missing: week 0 gives index 4 and week 5 gives (25+4) % 12 =
        // 5.
        waitFor(run.lessons.setAttendance(lesson, students_[(week * 5 + 4) % 12],
                                          domain::Attendance::missing));
      }
      // The same index 5 as week 5's missing student, so this excuses the absence recorded in the
      // last lesson.
      waitFor(run.lessons.setExcused(ids_.lessonId, students_[(5 * 5 + 4) % 12], true));
      waitFor(run.lessons.setAttendance(ids_.lessonId, students_[1], domain::Attendance::late,
                                        10));
      waitFor(run.lessons.setHomeworkMissing(ids_.lessonId, students_[7], true));
      waitFor(run.lessons.setNote(ids_.lessonId, students_[2], "Versuch sehr gut erklärt"));
    }
    // Yesterday: the newest maths test, being marked.
    clock_.set(daysBefore(now, 1, 20, 15));
    {
      ProgramRun run(database_, clock_);
      ids_.examId = pointsExam(run, maths_.tracks[0], "3", date(12, 9), 50,
                               {.absent = 5, .gradedCount = 8});
    }
    return ids_;
  }

 private:
  struct Subject {
    std::int64_t id = 0;
    std::vector<std::int64_t> tracks;
  };
  struct TrackPlan {
    const char* name;
    double weight;
  };
  struct Marking {
    // The default -1 never equals a loop index, so nobody is absent.
    int absent = -1;       // the student missing, if any
    // The default 99 exceeds the twelve students, so everyone is graded.
    int gradedCount = 99;  // results entered so far, in the order the students were added
    double shift = 0;      // added to every student's usual grade: a hard test
  };

  // Six ASCII letters from the name: avatar seeds are plain text.
  static std::string seedFor(const Pupil& pupil) {
    // Takes up to three bytes of the first name, then ASCII letters of the last name until there
    // are six. Example: Hannah Özdemir gives "Han" plus "zde", because the two bytes of Ö are
    // skipped.
    std::string seed;
    for (const char* c = pupil.first; *c && seed.size() < 3; ++c) seed += *c;
    for (const char* c = pupil.last; *c && seed.size() < 6; ++c) {
      if (static_cast<unsigned char>(*c) < 0x80) seed += *c;
    }
    return seed;
  }

  DateTime date(int month, int day) const {
    // Treats year_ as the start of the school year: August to December fall in year_, earlier
    // months in the next year.
    return l10n::localDateTime(month >= 8 ? year_ : year_ + 1, month, day);
  }

  Subject subject(ProgramRun& run, const char* name, const std::vector<TrackPlan>& tracks) {
    Subject subject{waitFor(run.subjects.createSubject(ids_.classId, name)), {}};
    for (const auto& track : tracks) {
      subject.tracks.push_back(
          waitFor(run.subjects.createTrack(subject.id, track.name, track.weight)));
    }
    return subject;
  }

  std::int64_t directExam(ProgramRun& run, std::int64_t track, const char* name, DateTime day,
                          Marking marking) {
    // The exam is created in grade mode and filled directly with rounded thirds.
    const auto exam = waitFor(run.exams.create(track, day, name));
    mark(run, exam, marking, [&](std::int64_t student, double grade) {
      waitFor(run.exams.setGrade(exam, student, directGrade(grade)));
    });
    return exam;
  }

  std::int64_t pointsExam(ProgramRun& run, std::int64_t track, const char* name, DateTime day,
                          double total, Marking marking) {
    const auto exam = waitFor(run.exams.create(track, day, name));
    // Switches to points before any result is entered; results are then derived from the same
    // grade via pointsFor.
    waitFor(run.exams.switchToPoints(exam, total));
    mark(run, exam, marking, [&](std::int64_t student, double grade) {
      waitFor(run.exams.setPoints(exam, student, pointsFor(grade, total)));
    });
    return exam;
  }

  // The first `gradedCount` students get a result near their usual grade, one is absent.
  void mark(ProgramRun& run, std::int64_t exam, Marking marking,
            const std::function<void(std::int64_t student, double grade)>& setResult) {
    // Each exam gets its own number, so spread varies between exams while staying reproducible.
    const int number = examCount_++;
    // Students beyond gradedCount get no entry at all. The newest maths test with absent 5 and
    // gradedCount 8 marks students 0..7, leaves Greta absent and gives seven results.
    for (int i = 0; i < static_cast<int>(students_.size()) && i < marking.gradedCount; ++i) {
      const auto student = students_[static_cast<std::size_t>(i)];
      if (i == marking.absent) {
        waitFor(run.exams.setAbsent(exam, student, true));
      } else {
        setResult(student,
                  kPupils[static_cast<std::size_t>(i)].ability + spread(number, i) + marking.shift);
      }
    }
  }

  data::AppDatabase& database_;
  int year_;
  // Shared by every ProgramRun the filler opens; each block sets it before constructing its run.
  SettableClock clock_;
  ShotIds ids_;
  // In creation order, index-aligned with kPupils.
  std::vector<std::int64_t> students_;
  Subject maths_;
  Subject german_;
  Subject english_;
  Subject biology_;
  int examCount_ = 0;
};

}  // namespace

ShotIds fillShotData(const std::filesystem::path& dataDir, int startYear) {
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  // Any exception is held so the database is closed first and rethrown afterwards; ids are
  // returned only on success.
  std::exception_ptr failure;
  ShotIds ids;
  try {
    ids = Filler(*database, startYear).run();
  } catch (...) {
    failure = std::current_exception();
  }
  waitFor(database->close());
  if (failure) std::rethrow_exception(failure);
  return ids;
}

}  // namespace vidaroradi::tools
