#pragma once

// The rows of a list, matched by id each time the list's data comes again: a row whose id
// stays keeps its widget (so its focus, typed text and the list's scroll position survive)
// and is refreshed in place; rows for new ids are made, rows for ids that went are removed,
// and the rows are put in the data's order.

#include <gtkmm/box.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vidaroradi::app {

template <class Row>
class KeyedRows {
 public:
  explicit KeyedRows(Gtk::Box& box) : box_(box) {}
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;
  ~KeyedRows() { clear(); }

  // `make(i)` makes the row of ids[i]; `refresh(i, row)` brings a kept row in line with it.
  template <class Make, class Refresh>
  void update(const std::vector<std::int64_t>& ids, Make make, Refresh refresh) {
    std::vector<Entry> next;
    next.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto kept = take(ids[i]);
      if (kept) {
        refresh(i, *kept);
      } else {
        kept = make(i);
        box_.pack_start(*kept, Gtk::PACK_SHRINK);
        kept->show_all();
      }
      next.push_back({ids[i], std::move(kept)});
    }
    clear();  // what is left belongs to ids that went
    entries_ = std::move(next);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      box_.reorder_child(*entries_[i].row, static_cast<int>(i));
    }
  }

  Row* find(std::int64_t id) const {
    for (const auto& entry : entries_) {
      if (entry.id == id) return entry.row.get();
    }
    return nullptr;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::int64_t id;
    std::unique_ptr<Row> row;
  };

  std::unique_ptr<Row> take(std::int64_t id) {
    for (auto& entry : entries_) {
      if (entry.id == id && entry.row) return std::move(entry.row);
    }
    return nullptr;
  }

  void clear() {
    for (auto& entry : entries_) {
      if (entry.row) box_.remove(*entry.row);
    }
    entries_.clear();
  }

  Gtk::Box& box_;
  std::vector<Entry> entries_;
};

}  // namespace vidaroradi::app
