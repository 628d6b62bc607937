/*
 * Tests AppDatabase's write transactions, change publication and LiveQuery against real files.
 * Each write runs a callback on a WriteContext and returns a task that waitFor awaits; a committed
 * write publishes one ChangeSet to onChange subscribers, and deletions are widened to every table
 * their cascades can reach. ChangeSet scoping, merging and widening are also checked alone, along
 * with rollback of failing writes and nested parts, error reporting, column defaults and the loss
 * of sub-second time on write. The live query tests run the GLib main loop by hand until loads and
 * deliveries have happened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <vector>

#include "data/database/live_query.h"
#include "database_fixture.h"

namespace vidaroradi::data {
namespace {

using domain::DateTime;
using testing::DatabaseTest;

// A class with one student, one subject, track, exam, grade entry and term grade.
struct ClassTree {
  // Ids of the rows insertClassTree creates; the grade entry and the term grade are found through
  // the exam and student ids.
  std::int64_t classId, studentId, subjectId, trackId, examId;
};

// Inserts parents before children because each row needs its parent's new id for its foreign key;
// the checkpoint is tied to the class only by classId.
ClassTree insertClassTree(WriteContext& ctx) {
  ClassTree tree{};
  tree.classId = ctx.insert(SchoolClassPatch{
      .name = "7b", .startYear = 2024, .secondHalfStart = DateTime::fromSeconds(1'700'000'000)});
  tree.studentId = ctx.insert(
      StudentPatch{.classId = tree.classId, .firstName = "Ada", .lastName = "Lovelace"});
  tree.subjectId = ctx.insert(SubjectPatch{.classId = tree.classId, .name = "Mathe"});
  tree.trackId = ctx.insert(TrackPatch{.subjectId = tree.subjectId, .name = "Schriftlich"});
  tree.examId = ctx.insert(ExamPatch{
      .trackId = tree.trackId, .name = "KA 1", .date = DateTime::fromSeconds(1'700'000'000)});
  ctx.insert(GradeEntryPatch{.examId = tree.examId,
                             .studentId = tree.studentId,
                             .state = domain::GradeState::graded,
                             .grade = 2});
  ctx.insert(TermGradePatch{.studentId = tree.studentId,
                            .subjectId = tree.subjectId,
                            .term = domain::Term::midterm,
                            .grade = 2});
  ctx.insert(CheckpointPatch{.classId = tree.classId,
                             .className = "7b",
                             .startYear = 2024,
                             .createdAt = DateTime::fromSeconds(1),
                             .kind = domain::CheckpointKind::manual,
                             .payload = "{}"});
  return tree;
}

class ChangeRecorder {
 public:
  // The subscription lives as long as the recorder and captures this, so the recorder must stay in
  // place; each published ChangeSet is appended in order.
  explicit ChangeRecorder(AppDatabase& db)
      : subscription_(db.onChange([this](const ChangeSet& c) { published.push_back(c); })) {}
  std::vector<ChangeSet> published;

 private:
  Subscription subscription_;
};

using AppDatabaseTest = DatabaseTest;

TEST_F(AppDatabaseTest, DeletingAClassReportsEveryTableThatLosesRowsAndKeepsCheckpoints) {
  auto db = open();
  auto tree = waitFor(db->write(insertClassTree));
  ChangeRecorder recorder(*db);

  // Removes only the class row; the other rows go through the cascades.
  waitFor(db->write([&](WriteContext& ctx) { return ctx.removeById<SchoolClass>(tree.classId); }));

  ASSERT_EQ(recorder.published.size(), 1u);
  // The lesson tables are reported although no lesson rows exist, so the list follows the cascade
  // chain rather than the rows actually deleted; the names come out in alphabetical order.
  EXPECT_EQ(recorder.published[0].tables(),
            (std::vector<std::string>{"exams", "grade_entries", "lesson_entries", "lessons",
                                      "school_classes", "students", "subjects", "term_grades",
                                      "tracks"}));
  auto counts = waitFor(db->read([](ReadContext& ctx) {
    return std::vector<std::size_t>{ctx.select<Student>().size(), ctx.select<Subject>().size(),
                                    ctx.select<Track>().size(),   ctx.select<Exam>().size(),
                                    ctx.select<GradeEntry>().size(),
                                    ctx.select<TermGrade>().size(),
                                    ctx.select<Checkpoint>().size()};
  }));
  // All class data is gone except the checkpoint, which survives the class's deletion.
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(AppDatabaseTest, WidenedDeletionsFollowTheCascadeChain) {
  struct Case {
    std::string deleted;
    std::vector<std::string> reported;
  };
  const std::vector<Case> cases = {
      {"tracks", {"exams", "grade_entries", "tracks"}},
      {"students", {"grade_entries", "lesson_entries", "students", "term_grades"}},
      {"subjects", {"exams", "grade_entries", "lesson_entries", "lessons", "subjects",
                    "term_grades", "tracks"}},
      {"lessons", {"lesson_entries", "lessons"}},
      {"exams", {"exams", "grade_entries"}},
      {"checkpoints", {"checkpoints"}},
  };
  for (const auto& c : cases) {
    ChangeSet changes;
    // Only a remove is widened; the update case below keeps its single table.
    changes.record(c.deleted, ChangeKind::remove);
    EXPECT_EQ(changes.widened().tables(), c.reported) << c.deleted;
  }
  ChangeSet updateOnly;
  updateOnly.record("school_classes", ChangeKind::update);
  EXPECT_EQ(updateOnly.widened().tables(), std::vector<std::string>{"school_classes"});
}

TEST(ChangeSetScopes, ScopesHoldOnlyWhileEveryChangeOfTheTableWasScoped) {
  ChangeSet scoped;
  // Two scoped changes of the same table collect their scope ids, 7 and 9, into one set.
  scoped.recordScoped("grade_entries", ChangeKind::insert, 7);
  scoped.recordScoped("grade_entries", ChangeKind::remove, 9);
  ASSERT_NE(scoped.scopes("grade_entries"), nullptr);
  EXPECT_EQ(*scoped.scopes("grade_entries"), (std::set<std::int64_t>{7, 9}));
  EXPECT_TRUE(scoped.contains("grade_entries", ChangeKind::remove));
  // A table without any recorded change has no scopes at all.
  EXPECT_EQ(scoped.scopes("term_grades"), nullptr);

  ChangeSet anywhere = scoped;
  // An unscoped change makes the whole table "anywhere", and a later scoped change cannot narrow
  // it again.
  anywhere.record("grade_entries", ChangeKind::update);
  EXPECT_EQ(anywhere.scopes("grade_entries"), nullptr);
  anywhere.recordScoped("grade_entries", ChangeKind::insert, 8);
  EXPECT_EQ(anywhere.scopes("grade_entries"), nullptr) << "once anywhere, always anywhere";

  ChangeSet merged = scoped;
  ChangeSet more;
  more.recordScoped("grade_entries", ChangeKind::insert, 8);
  // Merging unions the scope sets of the two change sets: {7, 9} and {8} give {7, 8, 9}.
  merged.merge(more);
  EXPECT_EQ(*merged.scopes("grade_entries"), (std::set<std::int64_t>{7, 8, 9}));
  merged.merge(anywhere);
  EXPECT_EQ(merged.scopes("grade_entries"), nullptr);

  // A deleted student takes results of any exam with him.
  ChangeSet cascade = scoped;
  // Removing students widens to grade_entries without a scope, which overrides the scoped grade
  // changes.
  cascade.record("students", ChangeKind::remove);
  EXPECT_EQ(cascade.widened().scopes("grade_entries"), nullptr);
  // Without that removal, widening keeps the scopes.
  EXPECT_NE(scoped.widened().scopes("grade_entries"), nullptr);
}

TEST_F(AppDatabaseTest, FailingTransactionLeavesNoRowAndPublishesNothing) {
  auto db = open();
  ChangeRecorder recorder(*db);
  auto failing = db->write([](WriteContext& ctx) -> int {
    ctx.insert(SchoolClassPatch{
        .name = "7b", .startYear = 2024, .secondHalfStart = DateTime::fromSeconds(0)});
    // The class insert that ran before the throw must be rolled back.
    throw std::runtime_error("broken on purpose");
  });
  EXPECT_THROW(
      {
        try {
          waitFor(failing);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "broken on purpose");
          // Rethrown after the message check, so that EXPECT_THROW sees the original exception
          // type.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(waitFor(db->read([](ReadContext& ctx) { return ctx.select<SchoolClass>().size(); })),
            0u);
  EXPECT_TRUE(recorder.published.empty());
}

TEST_F(AppDatabaseTest, NestedPartUndoesOnlyItsOwnRowsWhenItFails) {
  auto db = open();
  ChangeRecorder recorder(*db);
  waitFor(db->write([](WriteContext& ctx) {
    ctx.insert(SchoolClassPatch{
        .name = "kept", .startYear = 2024, .secondHalfStart = DateTime::fromSeconds(0)});
    try {
      // The nested part's failure undoes only its preset insert; the outer write catches it, goes
      // on and commits the class.
      ctx.nested([](WriteContext& inner) {
        inner.insert(DistributionPresetPatch{.name = "undone", .bounds = Bounds{0.9}});
        throw std::runtime_error("inner failure");
      });
    } catch (const std::runtime_error&) {
    }
  }));
  auto names = waitFor(db->read([](ReadContext& ctx) {
    return std::make_pair(ctx.select<SchoolClass>().size(),
                          ctx.select<DistributionPreset>().size());
  }));
  // The single preset is the default one, so the "undone" preset was rolled back.
  EXPECT_EQ(names, std::make_pair(std::size_t{1}, std::size_t{1}));
  ASSERT_EQ(recorder.published.size(), 1u);
  // Only the outer change is published; the nested part's changes are dropped along with its rows.
  EXPECT_EQ(recorder.published[0].tables(), std::vector<std::string>{"school_classes"});
}

TEST_F(AppDatabaseTest, ConstraintViolationReachesTheCallerUnchanged) {
  auto db = open();
  auto orphan = db->write([](WriteContext& ctx) {
    // There is no class 999, so the student's foreign key fails.
    return ctx.insert(StudentPatch{.classId = 999, .firstName = "A", .lastName = "B"});
  });
  try {
    waitFor(orphan);
    FAIL() << "insert without its class succeeded";
  } catch (const SqliteError& e) {
    // The engine's primary and extended result codes reach the caller as they are.
    EXPECT_EQ(e.primaryCode(), SQLITE_CONSTRAINT) << e.what();
    EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY) << e.what();
  }
}

TEST_F(AppDatabaseTest, InsertWithoutARequiredColumnThrowsNamingItBeforeAnySql) {
  auto db = open();
  ChangeRecorder recorder(*db);
  auto missing = db->write([](WriteContext& ctx) {
    // firstName is left out, and the insert must fail naming the missing field before any SQL
    // runs, so nothing is published.
    return ctx.insert(StudentPatch{.classId = 1, .lastName = "Lovelace"});
  });
  try {
    waitFor(missing);
    FAIL() << "insert succeeded";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("firstName"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(recorder.published.empty());
}

TEST_F(AppDatabaseTest, DefaultsFillAbsentColumnsAndUpdatesChangeOnlyGivenOnes) {
  auto db = open();
  auto tree = waitFor(db->write(insertClassTree));
  waitFor(db->write([&](WriteContext& ctx) {
    // Only the picture is written; the student's other columns keep their stored values.
    ctx.updateById(tree.studentId, StudentPatch{.picture = "abc.jpg"});
    // Sets the grade to NULL explicitly and leaves tendency and points out; the where clause takes
    // its two values as bound parameters.
    ctx.update(GradeEntryPatch{.state = domain::GradeState::absent, .grade = std::nullopt},
               "\"exam_id\" = ? AND \"student_id\" = ?", tree.examId, tree.studentId);
  }));
  auto [student, entry, exam] = waitFor(db->read([&](ReadContext& ctx) {
    return std::make_tuple(*ctx.findById<Student>(tree.studentId), ctx.select<GradeEntry>()[0],
                           *ctx.findById<Exam>(tree.examId));
  }));
  // Defaults from the insert: empty avatar seed, active, tendency 0, direct mode and no bounds.
  EXPECT_EQ(student.avatarSeed, "");
  EXPECT_TRUE(student.active);
  EXPECT_EQ(student.picture, std::optional<std::string>("abc.jpg"));
  EXPECT_EQ(student.firstName, "Ada");
  EXPECT_EQ(entry.state, domain::GradeState::absent);
  EXPECT_EQ(entry.grade, std::nullopt);
  EXPECT_EQ(entry.tendency, 0);
  EXPECT_EQ(exam.mode, domain::GradingMode::direct);
  EXPECT_EQ(exam.bounds, std::nullopt);
  // The default creation time is "now" in whole seconds.
  auto now = g_get_real_time() / 1'000'000;
  // Allows 5 seconds of difference between the write and this check.
  EXPECT_NEAR(static_cast<double>(exam.createdAt.seconds()), static_cast<double>(now), 5.0);
}

TEST_F(AppDatabaseTest, DateTimesLoseTheirMillisecondsOnWrite) {
  auto db = open();
  // The value is in microseconds, so it carries 123456 microseconds beyond the whole second.
  const DateTime written{1'714'566'605'123'456};  // …05.123456 s
  auto id = waitFor(db->write([&](WriteContext& ctx) {
    return ctx.insert(SchoolClassPatch{.name = "7b", .startYear = 2024, .secondHalfStart = written});
  }));
  auto read = waitFor(db->read([&](ReadContext& ctx) { return *ctx.findById<SchoolClass>(id); }));
  // The stored column keeps whole seconds only, so the fraction is lost.
  EXPECT_EQ(read.secondHalfStart, DateTime::fromSeconds(1'714'566'605));
  // The JSON form keeps the milliseconds.
  EXPECT_EQ((SchoolClass{.secondHalfStart = written}.toJson()["secondHalfStart"]),
            1'714'566'605'123);
}

TEST_F(AppDatabaseTest, ReadingABadStoredValueFailsTheWholeQuery) {
  auto db = open();
  waitFor(db->write(insertClassTree));
  struct Case {
    std::string corruption;
    std::string message;
  };
  // The corruptions build on each other: the second one restores a valid mode so that only the
  // bounds are bad, and the third keeps that mode while putting a string into the array.
  const std::vector<Case> cases = {
      {"UPDATE \"exams\" SET \"mode\" = 'Points'", "unknown GradingMode name 'Points'"},
      {"UPDATE \"exams\" SET \"mode\" = 'points', \"bounds\" = '{\"a\":1}'", "not a JSON array"},
      {"UPDATE \"exams\" SET \"bounds\" = '[0.9,\"x\"]'", "numbers"},
  };
  for (const auto& c : cases) {
    // Raw SQL bypasses the typed writers, so invalid values reach the table.
    waitFor(db->write([&](WriteContext& ctx) { ctx.connection().exec(c.corruption); }));
    try {
      waitFor(db->read([](ReadContext& ctx) { return ctx.select<Exam>(); }));
      FAIL() << c.corruption;
    } catch (const std::runtime_error& e) {
      // One bad row fails the whole select, with a message naming the problem.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // NULL where the row type needs a value (a column read through an expression).
  auto nullName = db->read([](ReadContext& ctx) {
    // NULL takes the place of the name column, which the row type requires to hold text.
    auto statement = ctx.connection().prepare(
        "SELECT \"id\", NULL, \"start_year\", \"second_half_start\", \"created_at\" FROM "
        "\"school_classes\"");
    statement.step();
    return SchoolClass::read(statement);
  });
  // Reading the missing value throws SqliteError rather than producing an empty name.
  EXPECT_THROW(waitFor(nullName), SqliteError);
}

// ---- Live queries -----------------------------------------------------------------------

TEST_F(AppDatabaseTest, LiveQueryLoadsAgainOnlyForItsOwnTables) {
  auto db = open();
  auto tree = waitFor(db->write(insertClassTree));
  auto loads = std::make_shared<std::atomic<int>>(0);
  // Watches only the presets table; the load counter is shared with the load callback, which
  // counts every run.
  auto presets = watch(db, {tables::distributionPresets}, [loads](ReadContext& ctx) {
    ++*loads;
    return ctx.select<DistributionPreset>().size();
  });
  std::vector<std::size_t> delivered;
  auto subscription = presets->subscribe([&](const AsyncValue<std::size_t>& v) {
    if (v.value()) delivered.push_back(*v.value());
  });
  while (presets->current().isLoading()) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(delivered, std::vector<std::size_t>{1});

  waitFor(db->write([&](WriteContext& ctx) {
    // Changes grade_entries, a table this query does not watch, so no new load may start.
    ctx.update(GradeEntryPatch{.grade = 3}, "\"exam_id\" = ?", tree.examId);
  }));
  waitFor(db->read([](ReadContext&) { return 0; }));  // anything queued has run
  EXPECT_EQ(*loads, 1);

  waitFor(db->write([](WriteContext& ctx) {
    // A preset insert touches the watched table and causes exactly one more load, which delivers
    // 2.
    ctx.insert(DistributionPresetPatch{.name = "Streng", .bounds = Bounds{0.95, 0.85, 0.7, 0.55, 0.4}});
  }));
  waitFor(db->read([](ReadContext&) { return 0; }));
  EXPECT_EQ(*loads, 2);
  EXPECT_EQ(delivered, (std::vector<std::size_t>{1, 2}));
}

TEST_F(AppDatabaseTest, ChangesDuringALoadScheduleExactlyOneMoreLoad) {
  auto db = open();
  auto loads = std::make_shared<std::atomic<int>>(0);
  auto classes = LiveQuery<std::size_t>::create(db, {"school_classes"}, [loads](ReadContext& ctx) {
    ++*loads;
    return ctx.select<SchoolClass>().size();
  });
  // Three writes queued behind the first load: each publishes while a load is running or
  // pending, and only one more load follows.
  auto insert = [](WriteContext& ctx) {
    ctx.insert(SchoolClassPatch{
        .name = "x", .startYear = 2024, .secondHalfStart = DateTime::fromSeconds(0)});
  };
  // The three writes are queued together, so their changes arrive while the first load is running
  // or pending.
  auto a = db->write(insert);
  auto b = db->write(insert);
  auto c = db->write(insert);
  waitFor(c);
  // Spins until the query shows all three classes.
  while (classes->current().isLoading() || !classes->current().value() ||
         *classes->current().value() != 3) {
    g_main_context_iteration(nullptr, TRUE);
  }
  // A read queued last, plus extra loop turns, let any further load finish before the count is
  // checked.
  waitFor(db->read([](ReadContext&) { return 0; }));
  for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_LE(*loads, 3);  // the first load, and at most one per load that saw changes
  EXPECT_EQ(*classes->current().value(), 3u);
}

TEST_F(AppDatabaseTest, FailingLoadDeliversTheErrorAndTheNextChangeLoadsAgain) {
  auto db = open();
  auto fail = std::make_shared<std::atomic<bool>>(true);
  // The load throws while the flag is set, which turns the query's value into an error.
  auto query = LiveQuery<std::size_t>::create(db, {"school_classes"}, [fail](ReadContext& ctx) {
    if (*fail) throw std::runtime_error("load failed");
    return ctx.select<SchoolClass>().size();
  });
  while (query->current().isLoading()) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(query->current().hasError());
  EXPECT_EQ(query->current().errorMessage(), "load failed");

  *fail = false;
  waitFor(db->write([](WriteContext& ctx) {
    ctx.insert(SchoolClassPatch{
        .name = "x", .startYear = 2024, .secondHalfStart = DateTime::fromSeconds(0)});
  }));
  while (!query->current().isData()) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(*query->current().value(), 1u);
}

TEST_F(AppDatabaseTest, DestroyedSubscriberOrQueryIsNeverCalled) {
  auto db = open();
  int calls = 0;
  auto query = LiveQuery<int>::create(db, {"school_classes"}, [](ReadContext&) { return 1; });
  {
    // The subscription is destroyed at the end of this block, before any result can be delivered.
    auto subscription = query->subscribe([&](const AsyncValue<int>&) { ++calls; });
  }
  auto dropped = LiveQuery<int>::create(db, {"school_classes"}, [](ReadContext&) { return 1; });
  auto droppedSubscription = dropped->subscribe([&](const AsyncValue<int>&) { ++calls; });
  // The query is destroyed while its subscription is still alive.
  dropped.reset();
  // Letting the queued reads and main loop callbacks run shows that neither callback fires
  // afterwards.
  waitFor(db->read([](ReadContext&) { return 0; }));
  for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vidaroradi::data
