#pragma once

// Keyed rows (keyed_rows.h) for a long list: an update makes the rows that fit on one screen
// at once and the rest behind them while the main loop is idle (idle_slices.h), so opening
// the list costs what is visible. A row that is needed sooner (the focus moves onto it) is
// made on the spot. Rows are refreshed in place by id as with KeyedRows; one not made yet is
// made later from the owner's data as it is then.

#include <gtkmm/box.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/views/idle_slices.h"
#include "app/views/keyed_rows.h"

namespace vidaroradi::app {

// How many rows of the given height fill the tallest shown window (or, before one is shown,
// the tallest monitor): at least what a list can show at once.
std::size_t rowsOnOneScreen(int rowHeight);

template <class Row>
class ProgressiveRows {
 public:
  // Makes the row of index i from the owner's current data.
  using Make = std::function<std::unique_ptr<Row>(std::size_t i)>;

  ProgressiveRows(Gtk::Box& box, int rowHeight, Make make,
                  std::function<void(Row&)> retire = {})
      : rows_(box, std::move(retire)), make_(std::move(make)), rowHeight_(rowHeight) {}

  // Told of every row made behind the first screenful, once it is in the box (the owner's
  // update() covers those made with it).
  void onMadeLater(std::function<void(std::size_t i, Row&)> made) { madeLater_ = std::move(made); }

  template <class Refresh>
  void update(const std::vector<std::int64_t>& ids, Refresh refresh) {
    rows_.update(ids, make_, refresh, rowsOnOneScreen(rowHeight_));
    if (rows_.pending() == 0) {
      slices_.stop();
    } else if (!slices_.running()) {
      slices_.start([this] { return makeOneMore(); });
    }
  }

  // Row i, made now if it was still left to be made.
  Row& row(std::size_t i) {
    const bool pending = !rows_.rows().at(i);
    Row& made = rows_.makeAt(i, make_);
    if (pending && madeLater_) madeLater_(i, made);
    return made;
  }

  // Removes every row and stops making the rest.
  void clear() {
    slices_.stop();
    rows_.clear();
  }

  bool complete() const { return !slices_.running(); }
  Row* find(std::int64_t id) const { return rows_.find(id); }
  std::size_t size() const { return rows_.size(); }
  const std::vector<std::int64_t>& ids() const { return rows_.ids(); }
  // A row not made yet is null.
  const std::vector<std::unique_ptr<Row>>& rows() const { return rows_.rows(); }

 private:
  bool makeOneMore() {
    const auto made = rows_.makeNext(make_);
    if (!made) return false;
    if (madeLater_) madeLater_(*made, *rows_.rows()[*made]);
    return rows_.pending() > 0;
  }

  KeyedRows<Row> rows_;
  Make make_;
  int rowHeight_;
  std::function<void(std::size_t, Row&)> madeLater_;
  IdleSlices slices_;
};

}  // namespace vidaroradi::app
