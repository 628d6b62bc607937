#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/gradebook.h"

namespace vidaroradi::app {

// A page over one class's gradebook. Its content is made for the first gradebook and updated
// in place with every later one, and again when the number of decimals for averages or the
// rule for poor results changes (the content reads them when it updates); loading and errors
// as LiveView shows them.
template <class Content>
class GradebookView : public Gtk::Box {
 public:
  using Make = typename LiveView<data::GradebookRef, Content>::Make;

  GradebookView(ServiceContainer& container, std::int64_t classId, Make make)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL), view_(std::move(make)) {
    const auto& key = services::gradebook(classId);
    pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
    gradebook_ = container.listen<AsyncValue<data::GradebookRef>>(
        key, [this](const auto& value) { view_.set(value); });
    decimals_ = container.listen<int>(services::averageDecimals,
                                      [this, &container, classId](const int&) {
                                        view_.set(container.read(services::gradebook(classId)));
                                      });
    poorResultsRule_ = container.listen<domain::PoorResultsRule>(
        services::poorResultsRule, [this, &container, classId](const domain::PoorResultsRule&) {
          view_.set(container.read(services::gradebook(classId)));
        });
    view_.set(container.read(key));
  }

  Content* content() const { return view_.content(); }

 private:
  LiveView<data::GradebookRef, Content> view_;
  Subscription gradebook_;
  Subscription decimals_;
  Subscription poorResultsRule_;
};

}  // namespace vidaroradi::app
