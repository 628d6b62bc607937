#pragma once

// The automatic backups inside the backup card: the chosen folder (or "Aus"), how many
// archives are kept, the last backup or the last failure, and "Jetzt sichern".

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>

#include "app/auto_backup_services.h"
#include "app/services/service_container.h"

namespace vidaroradi::features {

class AutoBackupPanel : public Gtk::Box {
 public:
  explicit AutoBackupPanel(app::ServiceContainer& services);

 private:
  void show(const app::AutoBackupStatus& status);
  Task<void> chooseFolder();

  app::ServiceContainer& services_;
  Gtk::Label folder_;
  Gtk::Label state_;
  Gtk::Label encrypted_;
  Gtk::Button* choose_ = nullptr;
  Gtk::Button* turnOff_ = nullptr;
  Gtk::Button* now_ = nullptr;
  Gtk::ComboBoxText keep_;
  bool showing_ = false;
  Subscription status_;
};

}  // namespace vidaroradi::features
