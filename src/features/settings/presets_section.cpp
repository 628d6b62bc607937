/*
 * Lists the grading-key presets and runs the actions on them through the preset repository. The
 * constructor puts an AsyncView in the card and feeds it from the presets service: once with the
 * current value, then on each change. buildList makes one row per preset. The row buttons and the
 * new-preset button start operations. editPreset waits for the dialog, then creates or updates;
 * deletePreset asks for confirmation, then removes; makeDefault sets the default. Every write goes
 * through runGuarded. After an awaited dialog, the code writes only if the view is still on
 * screen.
 */
#include "features/settings/presets_section.h"

#include <gtkmm/label.h>

#include <memory>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/operation.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "domain/distribution.h"
#include "features/settings/preset_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Lets create serve as a Task<void> action; the value that create produces is dropped.
Task<void> createInto(std::shared_ptr<data::PresetRepository> repository, std::string name,
                      std::vector<double> bounds) {
  (void)co_await repository->create(std::move(name), std::move(bounds));
}

// Makes the preset the default, guarded.
Task<void> makeDefault(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t id) {
  // The repository is looked up when the button is pressed, not when the row is built.
  auto repository = services.read(app::services::presetRepository);
  // Stored in a std::function for runGuarded; the lambda captures the repository and the id by
  // value.
  std::function<Task<void>()> action = [repository, id] { return repository->setDefault(id); };
  (void)co_await app::runGuarded(view, std::move(action));
}

// Each action starts an operation; its button is insensitive while it runs.
Gtk::Widget* presetRow(const data::DistributionPreset& preset,
                       std::function<Task<void>()> makeDefault, std::function<Task<void>()> edit,
                       std::function<Task<void>()> remove) {
  const auto& texts = appTexts();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->get_style_context()->add_class("row-card");

  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* name = Gtk::make_managed<Gtk::Label>(preset.name);
  name->set_xalign(0);
  // Long names are cut with an ellipsis at the end.
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  heading->pack_start(*name, Gtk::PACK_SHRINK);
  // Only the default preset gets the badge, and only the others get the make-default button below.
  // Each row therefore shows one or the other.
  if (preset.isDefault) {
    auto* badge = Gtk::make_managed<Gtk::Label>(texts.defaultBadge());
    badge->get_style_context()->add_class("badge");
    badge->set_valign(Gtk::ALIGN_CENTER);
    heading->pack_start(*badge, Gtk::PACK_SHRINK);
  }
  lines->pack_start(*heading, Gtk::PACK_SHRINK);
  auto* bounds = Gtk::make_managed<Gtk::Label>(PresetsSection::boundsLine(preset.bounds));
  bounds->get_style_context()->add_class("muted");
  bounds->set_xalign(0);
  lines->pack_start(*bounds, Gtk::PACK_SHRINK);
  lines->set_valign(Gtk::ALIGN_CENTER);
  // The text column takes the spare width, which pushes the buttons packed after it to the right.
  row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);

  if (!preset.isDefault) {
    auto* standard = app::makeButton(texts.makeDefault(), app::ButtonStyle::ghost, true);
    standard->set_valign(Gtk::ALIGN_CENTER);
    app::onOperation(*standard, std::move(makeDefault));
    row->pack_start(*standard, Gtk::PACK_SHRINK);
  }
  auto* editButton = app::makeIconButton("document-edit-symbolic", texts.edit());
  editButton->set_valign(Gtk::ALIGN_CENTER);
  app::onOperation(*editButton, std::move(edit));
  row->pack_start(*editButton, Gtk::PACK_SHRINK);
  // Delete is offered on every row, even when only one preset exists. deletePreset refuses that
  // case with a toast.
  auto* deleteButton = app::makeIconButton("user-trash-symbolic", texts.deleteLabel());
  deleteButton->set_valign(Gtk::ALIGN_CENTER);
  app::onOperation(*deleteButton, std::move(remove));
  row->pack_start(*deleteButton, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// Builds one entry per bound, numbered from 1 and joined by three spaces; an empty list gives an
// empty string. For example, {0.92, 0.81} gives presetBound(1, formatPercent(0.92)), three spaces,
// then presetBound(2, formatPercent(0.81)).
std::string PresetsSection::boundsLine(const std::vector<double>& bounds) {
  std::string line;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    if (i > 0) line += "   ";
    line += appTexts().presetBound(static_cast<int>(i + 1), domain::formatPercent(bounds[i]));
  }
  return line;
}

PresetsSection::PresetsSection(app::ServiceContainer& services)
    : SettingsCard(appTexts().presetsTitle(), appTexts().presetsDescription()),
      services_(services) {
  // buildList is handed to the view as the builder for a list of presets.
  list_ = Gtk::make_managed<app::AsyncView<Presets>>(
      [this](const Presets& presets) { return buildList(presets); });
  add(*list_);
  auto* create = app::makeButton(appTexts().newPreset(), "list-add-symbolic",
                                 app::ButtonStyle::outline);
  create->set_halign(Gtk::ALIGN_START);
  // With no preset, editPreset opens the dialog for a new preset and creates it on confirm.
  app::onOperation(*create, [this] { return editPreset(*this, services_, std::nullopt); });
  add(*create);
  // The listener passes each new value to the view; the direct set below shows the value current
  // now.
  presets_ = services_.listen<app::AsyncValue<Presets>>(
      app::services::presets, [this](const auto& value) { list_->set(value); });
  list_->set(services_.read(app::services::presets));
  show_all();
}

std::unique_ptr<Gtk::Widget> PresetsSection::buildList(const Presets& presets) {
  auto column = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  // The count is fixed when the list is built and goes into every delete action, where it decides
  // whether deleting is allowed.
  const std::size_t count = presets.size();
  for (const auto& preset : presets) {
    column->pack_start(
        *presetRow(
            preset,
            [this, id = preset.id] { return makeDefault(*this, services_, id); },
            [this, preset] { return editPreset(*this, services_, preset); },
            [this, preset, count] { return deletePreset(*this, services_, preset, count); }),
        Gtk::PACK_SHRINK);
  }
  column->show_all();
  return column;
}

Task<void> editPreset(Gtk::Widget& view, app::ServiceContainer& services,
                      std::optional<data::DistributionPreset> preset) {
  // Taken before the await, so that afterwards the code can check whether the view is still on
  // screen and reach it through get().
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto result = co_await showPresetDialog(view, preset);
  // A cancelled dialog, or a view that left the screen while the dialog was open, ends here
  // without writing.
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::presetRepository);
  std::function<Task<void>()> action;
  // An edited preset is updated by its id; with no preset, a new one is created.
  if (preset) {
    action = [repository, id = preset->id, name = result->name, bounds = result->bounds] {
      return repository->update(id, name, bounds);
    };
  } else {
    action = [repository, name = result->name, bounds = result->bounds] {
      return createInto(repository, name, bounds);
    };
  }
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

Task<void> deletePreset(Gtk::Widget& view, app::ServiceContainer& services,
                        data::DistributionPreset preset, std::size_t presetCount) {
  const auto& texts = appTexts();
  // With one preset or none, deleting is refused with a toast before any confirmation. For
  // example, a count of 1 stops here and a count of 2 goes on to confirm.
  if (presetCount <= 1) {
    app::showToast(view, texts.lastPresetCannotBeDeleted(), true);
    co_return;
  }
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  const bool confirmed = co_await app::confirm(view, texts.deletePresetTitle(preset.name),
                                               texts.deletePresetMessage(), texts.deleteLabel(),
                                               true);
  // The same on-screen check as in editPreset, applied after the confirmation dialog.
  if (!confirmed || !lifetime->onScreen()) co_return;
  auto repository = services.read(app::services::presetRepository);
  std::function<Task<void>()> action = [repository, id = preset.id] {
    return repository->remove(id);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action));
}

}  // namespace vidaroradi::features
