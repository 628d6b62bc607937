#pragma once

// A subject together with its tracks in display order, with the weight arithmetic the views
// print.

#include <vector>

#include "data/database/tables.h"

namespace vidaroradi::data {

struct SubjectWithTracks {
  Subject subject;
  std::vector<Track> tracks;

  // The sum of the tracks' weights; 0 without tracks.
  double totalWeight() const {
    double sum = 0;
    for (const auto& track : tracks) sum += track.weight;
    return sum;
  }

  // The track's part of the total weight; 0 when the total is 0.
  double share(const Track& track) const {
    double total = totalWeight();
    return total == 0 ? 0 : track.weight / total;
  }

  bool operator==(const SubjectWithTracks&) const = default;
};

}  // namespace vidaroradi::data
