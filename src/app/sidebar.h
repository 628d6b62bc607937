#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data_services.h"
#include "app/router/router.h"
#include "app/services/subscription.h"
#include "app/views/async_view.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class NavItem;

// The sidebar's content: the header with the product name and the collapse button, the
// classes with their school years, "Neue Klasse", and the fixed entries below.
class Sidebar : public Gtk::Box {
 public:
  Sidebar(ServiceContainer& services, std::function<Task<void>(Gtk::Widget&)> createClass);
  ~Sidebar() override;

 private:
  void scheduleRender();
  void render();
  void renderClassList();
  std::unique_ptr<Gtk::Widget> buildClassList(const std::vector<data::SchoolClass>& classes);
  NavItem* fixedEntry(const std::string& label, const std::string& icon, bool selected,
                      const std::string& target);

  ServiceContainer& services_;
  std::shared_ptr<Router> router_;
  std::function<Task<void>(Gtk::Widget&)> createClass_;
  std::string location_;
  bool collapsed_ = false;
  bool updateAvailable_ = false;
  std::unique_ptr<Gtk::Box> content_;
  AsyncView<std::vector<data::SchoolClass>>* classList_ = nullptr;
  std::vector<Subscription> subscriptions_;
  sigc::connection pendingRender_;
};

}  // namespace vidaroradi::app
