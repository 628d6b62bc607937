#include "app/checkpoint_services.h"

#include "app/live_stream.h"

namespace vidaroradi::app::services {

const ServiceFamily<AsyncValue<data::CheckpointList>, std::int64_t> classCheckpoints(
    [](const std::int64_t& id) {
      return liveService<data::CheckpointList>("classCheckpoints", [id](ServiceRef& ref) {
        // The query refers to the repository's service: keep it alive as long as the query.
        auto repository = ref.watch(checkpointRepository);
        ref.onDispose([repository] {});
        return streamOf(repository->watchForClass(id));
      });
    });

const ServiceKey<AsyncValue<data::CheckpointList>> deletedClasses =
    liveService<data::CheckpointList>("deletedClasses", [](ServiceRef& ref) {
      auto repository = ref.watch(checkpointRepository);
      ref.onDispose([repository] {});
      return streamOf(repository->watchDeletedClasses());
    });

}  // namespace vidaroradi::app::services
