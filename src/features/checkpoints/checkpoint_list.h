#pragma once

// The scrolling list of checkpoint tiles that both checkpoint pages show, or a line of text
// when there is nothing to list.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/checkpoints/checkpoint_service.h"
#include "features/checkpoints/checkpoint_tile.h"

namespace vidaroradi::features {

using TileFactory = std::function<CheckpointTile*(const data::CheckpointInfo&)>;

std::unique_ptr<Gtk::Widget> makeCheckpointList(const data::CheckpointList& list,
                                                const std::string& emptyText,
                                                const TileFactory& tile);

}  // namespace vidaroradi::features
