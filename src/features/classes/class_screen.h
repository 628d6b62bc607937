#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

// The page of one class: loading, the error text, "Diese Klasse existiert nicht mehr.", or the
// class view with its header, actions and the three tabs. Built again whenever the class row
// changes.
class ClassScreen : public Gtk::Box {
 public:
  ClassScreen(app::ServiceContainer& services, std::int64_t classId);

 private:
  std::unique_ptr<Gtk::Widget> build(const std::optional<data::SchoolClass>& schoolClass);
  std::unique_ptr<Gtk::Widget> buildClassView(const data::SchoolClass& schoolClass);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::AsyncView<std::optional<data::SchoolClass>> view_;
  app::Subscription subscription_;
};

}  // namespace vidaroradi::features
