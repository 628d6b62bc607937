#pragma once

// The shared data services: the data directory, the database session and the open database,
// and everything built on the open database. Each repository watches `database`, so opening
// another database (an unlock, a backup import) builds them all anew and restarts their
// live queries.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/services/service_family.h"
#include "app/services/service_kinds.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/tables.h"
#include "data/repositories/checkpoint_repository.h"
#include "data/repositories/class_repository.h"
#include "data/gradebook.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/preset_repository.h"
#include "data/session.h"
#include "data/storage/app_paths.h"

namespace vidaroradi::app {

using SessionState = vidaroradi::AsyncValue<data::DatabaseState>;

// The `databaseSession` state holder: owns the DatabaseSession and mirrors its state.
class DatabaseSessionNotifier : public StateHolder<SessionState> {
 public:
  SessionState build(ServiceRef& ref) override;

  // The session, or null while the data directory is not known yet.
  const std::shared_ptr<data::DatabaseSession>& session() const { return session_; }
  // The session; throws when there is none yet.
  data::DatabaseSession& require() const;

 private:
  std::shared_ptr<data::DatabaseSession> session_;
  vidaroradi::Subscription sessionState_;
};

namespace services {

inline const auto appPaths = asyncService<data::AppPaths>(
    "appPaths", [](ServiceRef&) { return data::AppPaths::resolve(); });

inline const auto databaseSession = stateService<DatabaseSessionNotifier>("databaseSession");

// The open database of the session's state (while loading again or after an error, that of
// the earlier state); "Database is not open" without one.
extern const ServiceKey<std::shared_ptr<data::AppDatabase>> database;
extern const ServiceKey<std::shared_ptr<data::CheckpointService>> checkpointService;
extern const ServiceKey<std::shared_ptr<data::ClassWriter>> classWriter;
extern const ServiceKey<std::shared_ptr<data::ClassRepository>> classRepository;
extern const ServiceKey<std::shared_ptr<data::CheckpointRepository>> checkpointRepository;

extern const ServiceKey<AsyncValue<std::vector<data::SchoolClass>>> classes;
extern const ServiceFamily<AsyncValue<std::optional<data::SchoolClass>>, std::int64_t>
    schoolClass;

extern const ServiceKey<std::shared_ptr<data::ExamRepository>> examRepository;
extern const ServiceKey<std::shared_ptr<data::PresetRepository>> presetRepository;
// All grading-key presets, by name.
extern const ServiceKey<AsyncValue<std::vector<data::DistributionPreset>>> presets;
// The live gradebook of a class; none while the class does not exist.
extern const ServiceFamily<AsyncValue<data::GradebookRef>, std::int64_t> gradebook;

}  // namespace services

namespace detail {

// An object together with the shared objects it holds references to: they live at least as
// long as it does.
template <class T, class... Deps>
struct Kept {
  template <class Make>
  explicit Kept(Make& make, std::shared_ptr<Deps>... dependencies)
      : deps(dependencies...), value(make(*dependencies...)) {}
  std::tuple<std::shared_ptr<Deps>...> deps;
  T value;
};

template <class T, class Make, class... Deps>
std::shared_ptr<T> keepAlongside(Make make, std::shared_ptr<Deps>... dependencies) {
  auto holder = std::make_shared<Kept<T, Deps...>>(make, std::move(dependencies)...);
  return std::shared_ptr<T>(holder, &holder->value);
}

}  // namespace detail

}  // namespace vidaroradi::app
