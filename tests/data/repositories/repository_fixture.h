#pragma once

// A real database file with the class writer, its checkpoint service and a pinned clock, and
// helpers to set up classes and read rows back with a connection of the test's own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/database_fixture.h"
#include "data/database/live_query.h"
#include "data/repositories/repository_support.h"
#include "domain/date_time.h"

namespace vidaroradi::data::testing {

inline domain::DateTime seconds(std::int64_t s) { return domain::DateTime::fromSeconds(s); }

// The text of the failure of a task, or "" when it succeeds.
template <class T>
std::string failureOf(Task<T> task) {
  try {
    waitFor(std::move(task));
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

class RepositoryTest : public DatabaseTest {
 protected:
  void SetUp() override {
    db = open();
    checkpoints = std::make_unique<CheckpointService>(*db, clock());
    writer = std::make_unique<ClassWriter>(*db, *checkpoints);
  }

  void TearDown() override {
    writer.reset();
    checkpoints.reset();
    if (db) waitFor(db->close());
    db.reset();
    DatabaseTest::TearDown();
  }

  // A clock that reports what setNow() set last, safe to call from the worker.
  Clock clock() const {
    return [now = now_] { return domain::DateTime::fromSeconds(now->load()); };
  }
  void setNow(std::int64_t s) { now_->store(s); }

  std::int64_t count(const std::string& sql) { return queryInt(file(), sql); }
  std::int64_t sessionStarts(std::int64_t classId) {
    return count("SELECT count(*) FROM checkpoints WHERE kind = 'sessionStart' AND class_id = " +
                 std::to_string(classId));
  }

  // A class inserted directly, as if it came from an earlier run: not covered yet.
  std::int64_t addClass(const std::string& name = "7b", int startYear = 2024) {
    return waitFor(db->write([=](WriteContext& c) {
      return c.insert(SchoolClassPatch{
          .name = name, .startYear = startYear, .secondHalfStart = seconds(1'738'364'400)});
    }));
  }

  std::int64_t addStudent(std::int64_t classId, const std::string& first, const std::string& last) {
    return waitFor(db->write([=](WriteContext& c) {
      return c.insert(StudentPatch{.classId = classId, .firstName = first, .lastName = last});
    }));
  }

  template <class F>
  auto directWrite(F fn) {
    return waitFor(db->write(std::move(fn)));
  }

  template <class F>
  auto read(F fn) {
    return waitFor(db->read(std::move(fn)));
  }

  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<CheckpointService> checkpoints;
  std::unique_ptr<ClassWriter> writer;

 private:
  std::shared_ptr<std::atomic<std::int64_t>> now_ =
      std::make_shared<std::atomic<std::int64_t>>(1'750'000'000);
};

// Iterates the main loop until the condition holds; false after five seconds.
inline bool runUntil(const std::function<bool()>& condition) {
  auto deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// The first loaded value of a live query; a failed load fails the test.
template <class T>
T loaded(const std::shared_ptr<LiveQuery<T>>& query) {
  EXPECT_TRUE(runUntil([&] { return !query->current().isLoading(); }));
  if (query->current().hasError()) std::rethrow_exception(query->current().error());
  return *query->current().value();
}

// Counts the values a live query delivers after the first one.
template <class T>
class Emissions {
 public:
  explicit Emissions(const std::shared_ptr<LiveQuery<T>>& query)
      : query_(query),
        subscription_(query->subscribe([this](const AsyncValue<T>&) { ++count_; })) {}
  // Waits for the next value and returns it.
  T next() {
    int before = count_;
    EXPECT_TRUE(runUntil([&] { return count_ > before; })) << "no new value";
    return *query_->current().value();
  }

 private:
  std::shared_ptr<LiveQuery<T>> query_;
  int count_ = 0;
  Subscription subscription_;
};

}  // namespace vidaroradi::data::testing
