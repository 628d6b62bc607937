#include "app/sidebar_class_list.h"

namespace vidaroradi::app {

SidebarClassList::SidebarClassList(std::vector<data::SchoolClass> classes, MakeEntry makeEntry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2),
      classes_(std::move(classes)),
      makeEntry_(std::move(makeEntry)) {
  std::vector<std::int64_t> ids;
  ids.reserve(classes_.size());
  for (const auto& schoolClass : classes_) ids.push_back(schoolClass.id);
  // A new list for every change of the classes: nothing is kept to refresh.
  entries_.update(ids, [](std::size_t, NavItem&) {});
}

}  // namespace vidaroradi::app
