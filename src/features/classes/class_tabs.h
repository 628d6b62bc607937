#pragma once

// The contents of the class view's three tabs.

#include <gtkmm/widget.h>

#include <cstdint>
#include <memory>

#include "app/services/service_container.h"

namespace vidaroradi::features {

std::unique_ptr<Gtk::Widget> makeStudentsTab(app::ServiceContainer& services, std::int64_t classId);
std::unique_ptr<Gtk::Widget> makeSubjectsTab(app::ServiceContainer& services, std::int64_t classId);
std::unique_ptr<Gtk::Widget> makeOverviewTab(app::ServiceContainer& services, std::int64_t classId);

}  // namespace vidaroradi::features
