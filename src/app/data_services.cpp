/*
 * Builds the database session once the application paths are known, and forwards every session
 * state as this service's state. The session is opened in the background. The other services form
 * a chain on top of it. database yields the open AppDatabase or throws. Each repository is made
 * with detail::keepAlongside from the watched services it is built over, and the live lists stream
 * from a repository's watch query, one per class id for the families.
 */
#include "app/data_services.h"

#include <stdexcept>
#include <variant>

#include "app/live_stream.h"

namespace vidaroradi::app {

namespace {

// Starts the first opening; its outcome reaches the service through the session's state.
Task<void> openQuietly(std::shared_ptr<data::DatabaseSession> session) {
  try {
    co_await session->build();
  } catch (...) {
    // Already the session's error state, which the database gate shows.
  }
}

// Closes the database at teardown; the session lives until the worker has finished.
Task<void> closeQuietly(std::shared_ptr<data::DatabaseSession> session) {
  try {
    co_await session->close();
  } catch (...) {
  }
}

// Null for any state other than DatabaseOpen, including no value yet.
std::shared_ptr<data::AppDatabase> openDatabaseOf(const SessionState& state) {
  const auto& value = state.value();
  if (!value) return nullptr;
  if (const auto* open = std::get_if<data::DatabaseOpen>(&*value)) return open->database;
  return nullptr;
}

}  // namespace

SessionState DatabaseSessionNotifier::build(ServiceRef& ref) {
  const auto& paths = ref.watch(services::appPaths);
  // The old subscription and session are dropped before deciding, so no stale session answers
  // require().
  sessionState_.reset();
  session_.reset();
  // An error in the paths becomes the session's error; paths still loading give loading, and no
  // session exists in either case.
  if (paths.hasError()) return SessionState::error(paths.error());
  if (!paths.isData()) return SessionState::loading();

  auto session = std::make_shared<data::DatabaseSession>(*paths.value());
  session_ = session;
  // After every opening, unreferenced picture files go, in the background.
  session->afterOpen = data::PictureStore::cleanUpAfterOpen();
  // Later states reach this service through setState; the state at this moment is returned below
  // as the first one.
  sessionState_ = session->subscribe([this](const SessionState& state) { setState(state); });
  // The lambda captures the session by value, so closeQuietly can still reach it after session_ is
  // reset.
  ref.onDispose([this, session] {
    sessionState_.reset();
    (void)closeQuietly(session);
  });
  (void)openQuietly(session);
  return session->state();
}

data::DatabaseSession& DatabaseSessionNotifier::require() const {
  // Thrown while the paths are loading or failed, since no session exists then.
  if (!session_) throw std::logic_error("Database is not open");
  return *session_;
}

namespace services {

const ServiceKey<std::shared_ptr<data::AppDatabase>> database =
    plainService<std::shared_ptr<data::AppDatabase>>("database", [](ServiceRef& ref) {
      auto opened = ref.watch(databaseSession, openDatabaseOf);
      // Every service built over database fails in the same way until the session is open.
      if (!opened) throw std::logic_error("Database is not open");
      return opened;
    });

const ServiceKey<std::shared_ptr<data::CheckpointService>> checkpointService =
    plainService<std::shared_ptr<data::CheckpointService>>(
        "checkpointService", [](ServiceRef& ref) {
          return detail::keepAlongside<data::CheckpointService>(
              [](data::AppDatabase& db) { return data::CheckpointService(db); },
              ref.watch(database));
        });

const ServiceKey<std::shared_ptr<data::ClassWriter>> classWriter =
    plainService<std::shared_ptr<data::ClassWriter>>("classWriter", [](ServiceRef& ref) {
      // ClassWriter needs the checkpoint service, and the repositories below need the writer; the
      // watches follow that order.
      return detail::keepAlongside<data::ClassWriter>(
          [](data::AppDatabase& db, data::CheckpointService& checkpoints) {
            return data::ClassWriter(db, checkpoints);
          },
          ref.watch(database), ref.watch(checkpointService));
    });

const ServiceKey<std::shared_ptr<data::ClassRepository>> classRepository =
    plainService<std::shared_ptr<data::ClassRepository>>(
        "classRepository", [](ServiceRef& ref) {
          return detail::keepAlongside<data::ClassRepository>(
              [](data::AppDatabase& db, data::ClassWriter& writer,
                 data::CheckpointService& checkpoints) {
                return data::ClassRepository(db, writer, checkpoints);
              },
              ref.watch(database), ref.watch(classWriter), ref.watch(checkpointService));
        });

const ServiceKey<std::shared_ptr<data::CheckpointRepository>> checkpointRepository =
    plainService<std::shared_ptr<data::CheckpointRepository>>(
        "checkpointRepository", [](ServiceRef& ref) {
          return detail::keepAlongside<data::CheckpointRepository>(
              [](data::CheckpointService& checkpoints, data::ClassWriter& writer) {
                return data::CheckpointRepository(checkpoints, writer);
              },
              ref.watch(checkpointService), ref.watch(classWriter));
        });

const ServiceKey<AsyncValue<std::shared_ptr<data::PictureStore>>> pictureStore =
    asyncService<std::shared_ptr<data::PictureStore>>("pictureStore", [](ServiceRef& ref) {
      const auto& paths = ref.watch(appPaths);
      // The paths are passed by value, so the coroutine frame holds its own copy rather than a
      // reference to the watched state.
      return [](AsyncValue<data::AppPaths> paths) -> Task<std::shared_ptr<data::PictureStore>> {
        // A path error or a missing value becomes the task's failure rather than a store.
        if (paths.hasError()) std::rethrow_exception(paths.error());
        if (!paths.isData()) throw std::logic_error("The data directory is not known yet");
        co_return std::make_shared<data::PictureStore>(paths.value()->pictures());
      }(paths);
    });

const ServiceKey<AsyncValue<std::vector<data::SchoolClass>>> classes =
    liveService<std::vector<data::SchoolClass>>("classes", [](ServiceRef& ref) {
      return streamOf(ref.watch(classRepository)->watchAll());
    });

// One live service per class id, each watching that class only.
const ServiceFamily<AsyncValue<std::optional<data::SchoolClass>>, std::int64_t> schoolClass(
    [](const std::int64_t& id) {
      return liveService<std::optional<data::SchoolClass>>(
          "schoolClass", [id](ServiceRef& ref) {
            return streamOf(ref.watch(classRepository)->watch(id));
          });
    });

const ServiceKey<std::shared_ptr<data::StudentRepository>> studentRepository =
    plainService<std::shared_ptr<data::StudentRepository>>(
        "studentRepository", [](ServiceRef& ref) {
          return detail::keepAlongside<data::StudentRepository>(
              [](data::AppDatabase& db, data::ClassWriter& writer) {
                // Students and exams are given CheckpointService::systemNow as their clock.
                return data::StudentRepository(db, writer, data::CheckpointService::systemNow);
              },
              ref.watch(database), ref.watch(classWriter));
        });

const ServiceKey<std::shared_ptr<data::SubjectRepository>> subjectRepository =
    plainService<std::shared_ptr<data::SubjectRepository>>(
        "subjectRepository", [](ServiceRef& ref) {
          return detail::keepAlongside<data::SubjectRepository>(
              [](data::AppDatabase& db, data::ClassWriter& writer) {
                return data::SubjectRepository(db, writer);
              },
              ref.watch(database), ref.watch(classWriter));
        });

const ServiceKey<std::shared_ptr<data::ExamRepository>> examRepository =
    plainService<std::shared_ptr<data::ExamRepository>>("examRepository", [](ServiceRef& ref) {
      return detail::keepAlongside<data::ExamRepository>(
          [](data::AppDatabase& db, data::ClassWriter& writer) {
            return data::ExamRepository(db, writer, data::CheckpointService::systemNow);
          },
          ref.watch(database), ref.watch(classWriter));
    });

const ServiceFamily<AsyncValue<std::vector<data::Student>>, std::int64_t> students(
    [](const std::int64_t& classId) {
      return liveService<std::vector<data::Student>>("students", [classId](ServiceRef& ref) {
        return streamOf(ref.watch(studentRepository)->watchForClass(classId));
      });
    });

const ServiceFamily<AsyncValue<std::vector<data::SubjectWithTracks>>, std::int64_t> subjects(
    [](const std::int64_t& classId) {
      return liveService<std::vector<data::SubjectWithTracks>>(
          "subjects", [classId](ServiceRef& ref) {
            return streamOf(ref.watch(subjectRepository)->watchForClass(classId));
          });
    });

const ServiceFamily<AsyncValue<data::GradebookRef>, std::int64_t> gradebook(
    [](const std::int64_t& classId) {
      return liveService<data::GradebookRef>("gradebook", [classId](ServiceRef& ref) {
        // Reads the database directly rather than through a repository, so the database is
        // captured below for as long as the query lives.
        auto db = ref.watch(database);
        // The query reads through this database: it lives until the query is dropped.
        ref.onDispose([db] {});
        return streamOf(data::watchGradebook(*db, classId));
      });
    });

const ServiceKey<std::shared_ptr<data::PresetRepository>> presetRepository =
    plainService<std::shared_ptr<data::PresetRepository>>(
        "presetRepository", [](ServiceRef& ref) {
          return detail::keepAlongside<data::PresetRepository>(
              [](data::AppDatabase& db) { return data::PresetRepository(db); },
              ref.watch(database));
        });

// Every distribution preset, streamed live from the preset repository.
const ServiceKey<AsyncValue<std::vector<data::DistributionPreset>>> presets =
    liveService<std::vector<data::DistributionPreset>>("presets", [](ServiceRef& ref) {
      return streamOf(ref.watch(presetRepository)->watchAll());
    });

}  // namespace services

}  // namespace vidaroradi::app
