#pragma once

// The rows of a list, matched by id each time the list's data comes again: a row whose id
// stays keeps its widget (so its focus, typed text and the list's scroll position survive)
// and is refreshed in place; rows for new ids are made, rows for ids that went are removed,
// and the rows are put in the data's order.
//
// New rows may be left to be made later (a long list makes what fits on the screen first):
// such a row is null in rows() until makeNext() or makeAt() makes it in its place.

#include <gtkmm/box.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vidaroradi::app {

template <class Row>
class KeyedRows {
 public:
  static constexpr std::size_t all = std::numeric_limits<std::size_t>::max();

  // `retire` is told of every row just before it leaves the box (e.g. to drop typed text
  // that must not be written when the row's field loses the focus on its way out).
  explicit KeyedRows(Gtk::Box& box, std::function<void(Row&)> retire = {})
      : box_(box), retire_(std::move(retire)) {}
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;
  ~KeyedRows() { clear(); }

  // `make(i)` makes the row of ids[i]; `refresh(i, row)` brings a kept row in line with it.
  // New rows from index `makeNow` on are left to be made later.
  template <class Make, class Refresh>
  void update(const std::vector<std::int64_t>& ids, Make make, Refresh refresh,
              std::size_t makeNow = all) {
    // The common case, the same rows again: refreshed in place, the box left alone.
    if (ids == ids_) {
      for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]) refresh(i, *rows_[i]);
      }
      return;
    }
    std::vector<Row*> before;
    before.reserve(rows_.size());
    for (const auto& row : rows_) before.push_back(row.get());
    std::vector<std::unique_ptr<Row>> next(ids.size());
    std::vector<Row*> made;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      next[i] = take(ids[i]);
      if (next[i]) {
        refresh(i, *next[i]);
      } else if (i < makeNow) {
        next[i] = make(i);
        made.push_back(next[i].get());
      }
    }
    // The box keeps the kept rows in their old order and gets the new ones after them; what
    // is left in rows_ belongs to ids that went.
    std::vector<Row*> order;
    order.reserve(next.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i]) {
        remove(*rows_[i]);
      } else if (before[i]) {
        order.push_back(before[i]);
      }
    }
    for (auto* row : made) {
      box_.pack_start(*row, Gtk::PACK_SHRINK);
      row->show_all();
      order.push_back(row);
    }
    ids_ = ids;
    rows_ = std::move(next);
    std::vector<Row*> wanted;
    wanted.reserve(order.size());
    for (const auto& row : rows_) {
      if (row) wanted.push_back(row.get());
    }
    if (order == wanted) return;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      box_.reorder_child(*wanted[i], static_cast<int>(i));
    }
  }

  // Makes the first row still left to be made, in its place; answers its index.
  template <class Make>
  std::optional<std::size_t> makeNext(Make make) {
    int position = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!rows_[i]) {
        place(i, position, make);
        return i;
      }
      ++position;
    }
    return std::nullopt;
  }

  // Makes row i now if it is still left to be made.
  template <class Make>
  Row& makeAt(std::size_t i, Make make) {
    if (!rows_.at(i)) {
      int position = 0;
      for (std::size_t j = 0; j < i; ++j) position += rows_[j] ? 1 : 0;
      place(i, position, make);
    }
    return *rows_[i];
  }

  // Removes every row: the next update makes all rows anew.
  void clear() {
    for (auto& row : rows_) {
      if (row) remove(*row);
    }
    rows_.clear();
    ids_.clear();
  }

  Row* find(std::int64_t id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id) return rows_[i].get();
    }
    return nullptr;
  }
  std::size_t size() const { return rows_.size(); }
  // The rows still left to be made.
  std::size_t pending() const {
    std::size_t count = 0;
    for (const auto& row : rows_) count += row ? 0 : 1;
    return count;
  }
  // The ids and rows in the data's order; a row left to be made is null.
  const std::vector<std::int64_t>& ids() const { return ids_; }
  const std::vector<std::unique_ptr<Row>>& rows() const { return rows_; }

 private:
  std::unique_ptr<Row> take(std::int64_t id) {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id && rows_[i]) return std::move(rows_[i]);
    }
    return nullptr;
  }

  template <class Make>
  void place(std::size_t i, int position, Make& make) {
    rows_[i] = make(i);
    box_.pack_start(*rows_[i], Gtk::PACK_SHRINK);
    rows_[i]->show_all();
    box_.reorder_child(*rows_[i], position);
  }

  void remove(Row& row) {
    if (retire_) retire_(row);
    box_.remove(row);
  }

  Gtk::Box& box_;
  std::function<void(Row&)> retire_;
  std::vector<std::int64_t> ids_;
  std::vector<std::unique_ptr<Row>> rows_;
};

}  // namespace vidaroradi::app
