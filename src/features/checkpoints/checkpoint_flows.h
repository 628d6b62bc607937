#pragma once

// The checkpoint flows: each asks first (a dialog or a confirmation), then writes through the
// checkpoint repository under the guarded runner, and goes on only while its view is still
// on screen.

#include <gtkmm/widget.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/checkpoints/checkpoint_service.h"

namespace vidaroradi::features {

Task<void> createCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                            std::int64_t classId);
// On success opens the restored class.
Task<void> restoreCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                             data::CheckpointInfo info);
Task<void> deleteCheckpoint(Gtk::Widget& view, app::ServiceContainer& services,
                            data::CheckpointInfo info);

}  // namespace vidaroradi::features
