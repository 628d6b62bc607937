#pragma once

// The deleted classes, one entry each (its newest checkpoint), each restorable.

#include <gtkmm/box.h>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/checkpoints/checkpoint_service.h"

namespace vidaroradi::features {

class DeletedClassesScreen : public Gtk::Box {
 public:
  explicit DeletedClassesScreen(app::ServiceContainer& services);

  // "7b (24/25) – Gelöscht am 05.03.2025, 14:07".
  static std::string entryTitle(const data::CheckpointInfo& info);

 private:
  std::unique_ptr<Gtk::Widget> buildList(const data::CheckpointList& list);

  app::ServiceContainer& services_;
  app::AsyncView<data::CheckpointList>* list_ = nullptr;
  app::Subscription deleted_;
};

}  // namespace vidaroradi::features
