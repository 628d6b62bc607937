#pragma once

// The card "Datensicherung": exports all data into one backup file and imports one in place
// of the current data.

#include <string>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "domain/date_time.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class BackupSection : public SettingsCard {
 public:
  explicit BackupSection(app::ServiceContainer& services);

  // "Vidaroradi-2025-03-05.vidaroradi" for that local date.
  static std::string suggestedFileName(domain::DateTime now);
  // The path with ".vidaroradi" appended unless it already ends so.
  static std::string withBackupExtension(std::string path);

 private:
  app::ServiceContainer& services_;
};

Task<void> exportBackup(Gtk::Widget& view, app::ServiceContainer& services);
// "Sicherung importieren": the teacher chooses a backup file, then importBackupFile.
Task<void> importBackup(Gtk::Widget& view, app::ServiceContainer& services);
// Reads the backup file (a toast says why an unusable one is refused), asks the import's
// confirmation and, only when the teacher confirms, puts the backup in place of the data.
Task<void> importBackupFile(Gtk::Widget& view, app::ServiceContainer& services,
                            std::string file);

}  // namespace vidaroradi::features
