#pragma once

// The live checkpoint lists the checkpoint screens show.

#include <cstdint>

#include "app/data_services.h"

namespace vidaroradi::app::services {

// The checkpoints of one class, newest first.
extern const ServiceFamily<AsyncValue<data::CheckpointList>, std::int64_t> classCheckpoints;
// The newest checkpoint of each deleted class, newest first.
extern const ServiceKey<AsyncValue<data::CheckpointList>> deletedClasses;

}  // namespace vidaroradi::app::services
