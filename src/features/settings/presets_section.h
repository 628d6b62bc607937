#pragma once

// The card "Notenschlüssel-Vorlagen": the presets by name with the default marked, and the
// actions to create, edit, delete them and choose the default.

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class PresetsSection : public SettingsCard {
 public:
  explicit PresetsSection(app::ServiceContainer& services);

  // "1: 92 %   2: 81 %   3: 67 %   4: 50 %   5: 30 %".
  static std::string boundsLine(const std::vector<double>& bounds);

 private:
  using Presets = std::vector<data::DistributionPreset>;
  std::unique_ptr<Gtk::Widget> buildList(const Presets& presets);

  app::ServiceContainer& services_;
  app::AsyncView<Presets>* list_ = nullptr;
  app::Subscription presets_;
};

Task<void> editPreset(Gtk::Widget& view, app::ServiceContainer& services,
                      std::optional<data::DistributionPreset> preset);
Task<void> deletePreset(Gtk::Widget& view, app::ServiceContainer& services,
                        data::DistributionPreset preset, std::size_t presetCount);

}  // namespace vidaroradi::features
