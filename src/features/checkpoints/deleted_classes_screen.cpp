/*
 * Lists the deleted classes from the deletedClasses service value and updates the list as that
 * value changes. Each tile's title combines the class name, its school year and the checkpoint's
 * creation time. The tiles have no delete button and restore through the restore flow, which opens
 * the class afterwards.
 */
#include "features/checkpoints/deleted_classes_screen.h"

#include "app/app_texts.h"
#include "app/checkpoint_services.h"
#include "app/views/screen_scaffold.h"
#include "features/checkpoints/checkpoint_flows.h"
#include "features/checkpoints/checkpoint_list.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

std::string DeletedClassesScreen::entryTitle(const data::CheckpointInfo& info) {
  const auto& texts = appTexts();
  // The inner call joins the name with its formatted school year; the outer adds the deletion
  // time.
  return texts.deletedClassTitle(
      texts.labelWithDetail(info.className, l10n::formatSchoolYear(info.startYear)),
      l10n::formatDateTime(info.createdAt));
}

DeletedClassesScreen::DeletedClassesScreen(app::ServiceContainer& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), services_(services) {
  list_ = Gtk::make_managed<app::AsyncView<data::CheckpointList>>(
      [this](const data::CheckpointList& list) { return buildList(list); });
  auto* scaffold = Gtk::make_managed<app::ScreenScaffold>(
      appTexts().deletedClasses(), std::nullopt, std::vector<Gtk::Widget*>{}, *list_);
  pack_start(*scaffold, Gtk::PACK_EXPAND_WIDGET);
  deleted_ = services_.listen<app::AsyncValue<data::CheckpointList>>(
      app::services::deletedClasses, [this](const auto& value) { list_->set(value); });
  // Sets the current list once; later values come through the listener above.
  list_->set(services_.read(app::services::deletedClasses));
  show_all();
}

std::unique_ptr<Gtk::Widget> DeletedClassesScreen::buildList(const data::CheckpointList& list) {
  return makeCheckpointList(list, appTexts().noDeletedClasses(),
                            [this](const data::CheckpointInfo& info) {
                              // false hides the delete button, and onDelete stays empty.
                              return Gtk::make_managed<CheckpointTile>(
                                  info, entryTitle(info), false,
                                  [this](const data::CheckpointInfo& i) {
                                    return restoreCheckpoint(*this, services_, i);
                                  });
                            });
}

}  // namespace vidaroradi::features
