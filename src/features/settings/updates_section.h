#pragma once

// The card "Updates": the installed version, the automatic check switch, the state of the
// last check, "Herunterladen" while a newer version is known and "Jetzt suchen".

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/updates/update_status.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class UpdatesSection : public SettingsCard {
 public:
  explicit UpdatesSection(app::ServiceContainer& services);

 private:
  void showStatus(const data::UpdateStatus& status);

  app::ServiceContainer& services_;
  bool hasBackend_ = false;
  Gtk::Box switchRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Switch autoCheck_;
  Gtk::Label status_;
  Gtk::Button* download_ = nullptr;
  Gtk::Button* check_ = nullptr;
  bool showingChoice_ = false;
  app::Subscription statusSubscription_;
  app::Subscription autoCheckSubscription_;
};

// Opens the download address in the browser, guarded: a failure is the error toast.
Task<void> openDownload(Gtk::Widget& view, app::ServiceContainer& services, data::UpdateInfo info);

}  // namespace vidaroradi::features
