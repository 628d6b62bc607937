#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/gradebook.h"

namespace vidaroradi::app {

// A page over one class's gradebook: built anew from every new gradebook and whenever the
// number of decimals for averages or the rule for poor results changes; loading and errors shown as by AsyncView.
class GradebookView : public Gtk::Box {
 public:
  using Build = std::function<std::unique_ptr<Gtk::Widget>(const data::GradebookRef&)>;

  GradebookView(ServiceContainer& container, std::int64_t classId, Build build);

 private:
  AsyncView<data::GradebookRef> view_;
  Subscription gradebook_;
  Subscription decimals_;
  Subscription poorResultsRule_;
};

}  // namespace vidaroradi::app
