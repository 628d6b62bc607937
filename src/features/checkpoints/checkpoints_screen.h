#pragma once

// The checkpoints of one class: a button back to the class, "Sicherungspunkt erstellen", and
// the list, newest first, each restorable and deletable.

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <cstdint>
#include <optional>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "app/views/screen_scaffold.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

class CheckpointsScreen : public Gtk::Box {
 public:
  CheckpointsScreen(app::ServiceContainer& services, std::int64_t classId);

 private:
  void followClass();
  std::unique_ptr<Gtk::Widget> buildList(const data::CheckpointList& list);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::ScreenScaffold* scaffold_ = nullptr;
  Gtk::Button* classButton_ = nullptr;
  app::AsyncView<data::CheckpointList>* list_ = nullptr;
  app::Subscription schoolClass_;
  app::Subscription checkpoints_;
};

}  // namespace vidaroradi::features
