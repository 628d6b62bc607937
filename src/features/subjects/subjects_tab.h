#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include <cstdint>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/async/task.h"
#include "data/repositories/subject_with_tracks.h"

namespace vidaroradi::features {

// The class's subjects as cards, each with its tracks, and the actions on both. When the
// list comes again, cards are matched by subject id and track rows by track id, and changed
// in place.
class SubjectsTab : public Gtk::Box {
 public:
  SubjectsTab(app::ServiceContainer& services, std::int64_t classId);

  class Content;

 private:
  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::LiveView<std::vector<data::SubjectWithTracks>, Content> view_;
  app::Subscription subscription_;
};

// A small ghost icon button with a tooltip that starts an operation (insensitive while it
// runs); disabled without an action.
Gtk::Button* makeIconTip(const std::string& iconName, const std::string& tooltip,
                         std::function<Task<void>()> action);

}  // namespace vidaroradi::features
