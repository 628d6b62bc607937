#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include <cstdint>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/repositories/subject_with_tracks.h"

namespace vidaroradi::features {

// The class's subjects as cards, each with its tracks, and the actions on both.
class SubjectsTab : public Gtk::Box {
 public:
  SubjectsTab(app::ServiceContainer& services, std::int64_t classId);

 private:
  std::unique_ptr<Gtk::Widget> build(const std::vector<data::SubjectWithTracks>& subjects);
  Gtk::Widget* buildCard(const data::SubjectWithTracks& subject, bool first, bool last);
  Gtk::Widget* buildTrackRow(const data::SubjectWithTracks& subject, const data::Track& track,
                             bool first, bool last);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::AsyncView<std::vector<data::SubjectWithTracks>> view_;
  app::Subscription subscription_;
};

// A small ghost icon button with a tooltip; disabled without an action.
Gtk::Button* makeIconTip(const std::string& iconName, const std::string& tooltip,
                         std::function<void()> action);

}  // namespace vidaroradi::features
