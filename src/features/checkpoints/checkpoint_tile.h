#pragma once

// One checkpoint in a list: its title (the given one, or its creation time) with its kind
// and label below, "Wiederherstellen" and, when deletable, a delete button.

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "data/async/task.h"
#include "data/checkpoints/checkpoint_service.h"

namespace vidaroradi::features {

class CheckpointTile : public Gtk::Box {
 public:
  // Each starts an operation; its button is insensitive while it runs.
  using Action = std::function<Task<void>(const data::CheckpointInfo&)>;

  CheckpointTile(const data::CheckpointInfo& info, std::optional<std::string> title,
                 bool deletable, Action onRestore, Action onDelete = {});

  // "Manuell", or "Manuell · Zeugnis" with a label.
  static std::string kindText(const data::CheckpointInfo& info);

  const data::CheckpointInfo& info() const { return info_; }

 private:
  data::CheckpointInfo info_;
};

}  // namespace vidaroradi::features
