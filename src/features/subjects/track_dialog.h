#pragma once

// The track dialog: a track's name and weight. It only returns what was entered; the calling
// flow writes.

#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

struct TrackFormResult {
  std::string name;
  double weight = 1;
  bool operator==(const TrackFormResult&) const = default;
};

class TrackDialog : public app::FormDialog {
 public:
  // `track` is the track edited; none creates one.
  explicit TrackDialog(std::optional<data::Track> track);

  // Validates; the result for a name and a positive weight, else shows the error.
  std::optional<TrackFormResult> submit();
  std::optional<std::string> errorText() const { return error(); }

 private:
  Gtk::Entry name_;
  Gtk::Entry weight_;
};

Task<std::optional<TrackFormResult>> showTrackDialog(Gtk::Widget& view,
                                                     std::optional<data::Track> track);

}  // namespace vidaroradi::features
