#pragma once

// The sidebar's entries of the classes: those that fit on one screen at once, the rest while
// the main loop is idle (progressive_rows.h). Ten school years hold about a hundred classes,
// whose entries took most of the first frame though only the newest are in view.

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/nav_item.h"
#include "app/views/progressive_rows.h"
#include "data/database/tables.h"

namespace vidaroradi::app {

class SidebarClassList : public Gtk::Box {
 public:
  using MakeEntry = std::function<std::unique_ptr<NavItem>(const data::SchoolClass&)>;

  SidebarClassList(std::vector<data::SchoolClass> classes, MakeEntry makeEntry);

 private:
  std::vector<data::SchoolClass> classes_;
  MakeEntry makeEntry_;
  // About the height of one entry with its spacing.
  static constexpr int kEntryHeight = 38;
  ProgressiveRows<NavItem> entries_{
      *this, kEntryHeight, [this](std::size_t i) { return makeEntry_(classes_[i]); }};
};

}  // namespace vidaroradi::app
