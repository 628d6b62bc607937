/*
 * Wraps one class's gradebook in a live view that updates in place. It listens for new gradebook
 * values, the decimals for averages and the poor-results rule. Each change shows the current
 * gradebook again.
 */
#include "app/views/gradebook_view.h"

#include "app/app_services.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"

namespace vidaroradi::app {

GradebookView::GradebookView(ServiceContainer& container, std::int64_t classId, Build build)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), view_(std::move(build)) {
  const auto& key = services::gradebook(classId);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  gradebook_ = container.listen<AsyncValue<data::GradebookRef>>(
      key, [this](const auto& value) { view_.set(value); });
  decimals_ =
      container.listen<int>(services::averageDecimals, [this, &container, classId](const int&) {
        // The new decimals value goes unused: setting the current gradebook again makes the
        // content update and read the setting then.
        view_.set(container.read(services::gradebook(classId)));
      });
  poorResultsRule_ = container.listen<domain::PoorResultsRule>(
      services::poorResultsRule, [this, &container, classId](const domain::PoorResultsRule&) {
        view_.set(container.read(services::gradebook(classId)));
      });
  // Shows the value already held under the key at once.
  view_.set(container.read(key));
}

}  // namespace vidaroradi::app
